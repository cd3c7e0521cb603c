// Chunk files from script: save, load, the cached tree, and the failures.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("chunkFiles: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");

check(isObject(ChunkFileGroup), "chunk file group");
%root = new SimChunk();
%text = new TextChunk() { textData = "hello chunks"; };
%root.add(%text);
check(saveChunkFile(%root, "chunks/tree.chunk"), "save");
check(!saveChunkFile(ChunkFileGroup, "chunks/bad.chunk"), "a group that is not a chunk");
check(!saveChunkFile("noSuchChunk", "chunks/bad.chunk"), "a missing chunk");

%loaded = loadChunkFile("chunks/tree.chunk");
check(%loaded != 0 && %loaded != %root.getId(), "load");
check(%loaded.getClassName() $= "SimChunk" && %loaded.getCount() == 1, "loaded tree");
check(%loaded.getObject(0).textData $= "hello chunks", "text chunk field");
check(%loaded.getGroup() == ChunkFileGroup.getId(), "loaded into ChunkFileGroup");
// While the resource is cached the same tree comes back.
check(loadChunkFile("chunks/tree.chunk") == %loaded, "cached tree");
// Once script deleted it, the file is loaded afresh.
%loaded.delete();
%again = loadChunkFile("chunks/tree.chunk");
check(isObject(%again) && %again.getObject(0).textData $= "hello chunks", "reloaded after delete");
check(loadChunkFile("chunks/missing.chunk") == 0, "missing file");
quit();
