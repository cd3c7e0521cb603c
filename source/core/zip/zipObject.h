#pragma once
// Script access to zip archives: open, list, read, write, add, extract and
// delete members. Streams handed to script are StreamObjects owned by this object.
#include <vector>

#include "core/streamObject.h"
#include "core/zip/zipArchive.h"
#include "sim/simObject.h"

class ZipObject : public SimObject
{
 public:
   typedef SimObject Parent;

   ZipObject() = default;
   ~ZipObject() override;

   void onRemove() override;

   bool openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode);
   void closeArchive();
   /// The id of a StreamObject on the member, or 0.
   SimObjectId openFile(const char* fileName, Zip::ZipArchive::AccessMode mode);
   bool closeFile(const char* streamName);

   Zip::ZipArchive* getArchive() const { return mArchive; }

   DECLARE_CONOBJECT(ZipObject);

 private:
   struct HandedStream
   {
      SimObjectPtr<StreamObject> object;
      Stream* stream = nullptr; ///< the stream the object was given, closed through the archive
   };

   void closeStreams(bool deleteObjects);

   Zip::ZipArchive* mArchive = nullptr;
   std::string mArchivePath;
   std::vector<HandedStream> mStreams;
};
