/*
 * Hands out the keys that tell one save from the next, and writes and checks the id and version
 * that open each class's block. The block tables call the header functions first, then pick a
 * handler by version. The key counter is the only state kept here.
 */
#include "Z2D/base/z2dStream.h"

#include "console/console.h"

namespace
{
U32 gNextWriteKey = 2;
}

namespace Z2DStream
{
U32 newWriteKey()
{
   // The counter is corrected straight after use, so peekWriteKey agrees with the next key:
   // handing out 4294967295 wraps it to 0, which becomes 2.
   const U32 key = gNextWriteKey++;
   // After a wrap the counter skips 0 and the key of objects never written.
   if (gNextWriteKey <= UnwrittenKey)
      gNextWriteKey = UnwrittenKey + 1;
   return key;
}

U32 peekWriteKey() { return gNextWriteKey; }

bool warnDeprecated() { return Con::getBoolVariable("$pref::Z2D::warnFileDeprecated", false); }

bool writeHeader(Stream& stream, const char* className, U32 headerId, U32 version)
{
   if (!stream.write(headerId) || !stream.write(version))
   {
      Con::printWarning("%s::saveStream() - Couldn't Save Stream Header/Version!", className);
      return false;
   }
   return true;
}

bool readHeader(Stream& stream, const char* className, U32 headerId, U32& version)
{
   U32 readId = 0;
   // Both numbers are consumed before the id is compared, so a wrong id leaves the stream eight
   // bytes further on.
   if (!stream.read(&readId) || !stream.read(&version))
      return false;
   if (readId != headerId)
   {
      Con::printWarning("%s::loadStream() - Invalid Stream Header ID!", className);
      return false;
   }
   return true;
}

void warnMissingHandler(const char* className, bool loading, U32 version)
{
   Con::printWarning("%s::%s() - Could not find handler for Version %d!", className,
                     loading ? "loadStream" : "saveStream", S32(version));
}

void warnDeprecatedVersion(const char* className, bool loading, U32 version)
{
   if (loading)
      Con::printWarning("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", className,
                        S32(version));
   else
      Con::printWarning("%s::saveStream() - Saving Deprecated Version %d!", className, S32(version));
}

void warnUnknownRegistration(const char* className, U32 version)
{
   Con::printError("%s - No stream version %d to give handlers to!", className, S32(version));
}
} // namespace Z2DStream
