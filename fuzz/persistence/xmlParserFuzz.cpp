// XML documents are read from game folders and from script text: any bytes
// must parse or fail with an error code, and whatever tree the parser built
// must write out and parse back. A document that parsed cleanly must parse
// back cleanly from what the writer made of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "persistence/tiXml.h"

namespace
{
std::string writeDocument(const TiXmlDocument& document)
{
   // Indentation can make the output far longer than the input.
   static std::vector<char> buffer(64 << 20);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   document.writeTo(stream);
   if (stream.getPosition() >= buffer.size())
      __builtin_trap();
   return std::string(buffer.data(), stream.getPosition());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), size);
   TiXmlDocument document;
   document.parseText(text.c_str());
   if (document.error() && (document.errorCode() <= 0 || document.errorCode() >= TiXmlBase::TIXML_ERROR_STRING_COUNT))
      __builtin_trap();

   std::string written = writeDocument(document);
   TiXmlDocument again;
   again.parseText(written.c_str());
   if (!document.error() && document.firstChild() && again.error())
      __builtin_trap();

   // Copies and deletion walk the same tree.
   TiXmlDocument* copy = static_cast<TiXmlDocument*>(document.clone());
   if (copy && writeDocument(*copy) != written)
      __builtin_trap();
   delete copy;
   return 0;
}
