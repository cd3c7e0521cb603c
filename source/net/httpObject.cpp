// HTTP GET for script: the request is sent once the socket connects; the
// response's status line and headers are read here and the body goes to
// onLine, with chunk-size lines kept out of it.
#include "net/httpObject.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// Slash, question mark and equals sign pass unchanged, so path and query can be encoded as one
// text. The percent sign is escaped, so text that is already encoded gets encoded twice: %20
// becomes %2520.
bool needsEscape(U8 c)
{
   if (c <= 32 || c >= 128)
      return true;
   switch (c)
   {
   case '"':
   case '#':
   case '$':
   case '%':
   case '&':
   case '\'':
   case '+':
   case '-':
   case '_':
   case '~':
      return true;
   default:
      return false;
   }
}

/// The chunk size: digits, then letters counted from A = 10 upward in either
/// case; the first other character ends it. Saturates instead of wrapping.
U32 readChunkSize(const char* text)
{
   U64 value = 0;
   for (; *text; text++)
   {
      const char c = *text;
      U32 digit;
      if (c >= '0' && c <= '9')
         digit = U32(c - '0');
      else if (c >= 'a' && c <= 'z')
         digit = U32(c - 'a') + 10;
      else if (c >= 'A' && c <= 'Z')
         digit = U32(c - 'A') + 10;
      else
         break;
      // "1A" gives 1, then 1 * 16 + 10 = 26. The limit is tested after each digit, so the 64-bit
      // value cannot overflow however long the line is.
      value = value * 16 + digit;
      if (value > 0xFFFFFFFFull)
         return 0xFFFFFFFFu;
   }
   return U32(value);
}
} // namespace

IMPLEMENT_CONOBJECT(HTTPObject);

std::string HTTPObject::encode(const std::string& text, U32 maxOutput)
{
   static const char hex[] = "0123456789ABCDEF";
   std::string out;
   for (unsigned char c : text)
   {
      if (needsEscape(c))
      {
         // An escape goes in whole or not at all, so the output never ends in half of one.
         // Encoding stops at the first character that does not fit.
         if (out.size() + 3 > maxOutput)
            break;
         out += '%';
         // High half first: a space, 0x20, becomes %20.
         out += hex[c >> 4];
         out += hex[c & 15];
      }
      else
      {
         if (out.size() + 1 > maxOutput)
            break;
         out += char(c);
      }
   }
   return out;
}

std::string HTTPObject::buildRequest() const
{
   std::string target = mPath.value_or("");
   if (mQuery)
      target += "?" + *mQuery;
   const std::string encoded = encode(target, MaxTarget - 3);
   const std::string& address = mHostAddress.value_or("");
   const std::string host = address.substr(0, address.find(':'));
   return "GET " + encoded + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

void HTTPObject::get(const char* address, const char* path, const char* query)
{
   // Everything is stored before connecting, because onConnected builds the request from these
   // members. A null query adds nothing to the path, while an empty one still adds a question
   // mark.
   mHostAddress = address;
   mPath = path;
   mQuery = query ? std::optional<std::string>(query) : std::nullopt;
   mPost.reset();
   connect(address);
}

void HTTPObject::post(const char* address, const char* path, const char* query, const char* postText)
{
   mHostAddress = address;
   mPath = path;
   // Unlike in get, an empty query counts as none here.
   mQuery = query && *query ? std::optional<std::string>(query) : std::nullopt;
   mPost = postText;
   connect(address);
}

void HTTPObject::freeRequest()
{
   mHostAddress.reset();
   mPath.reset();
   mQuery.reset();
}

void HTTPObject::onConnected()
{
   // The parent's handling may delete this object or close the connection, so both are checked
   // before a member is used or anything is sent.
   SimObjectPtr<HTTPObject> self(this);
   Parent::onConnected();
   if (self.isNull() || mTag == -1)
      return;
   const std::string request = buildRequest();
   // Starts the parser afresh, or a second request on the same object would go on in the state the
   // last response ended in.
   mParseState = ParsingStatusLine;
   mChunkedEncoding = false;
   mSavedLine.clear();
   mSavedHolding = false;
   send(reinterpret_cast<const U8*>(request.data()), U32(request.size()));
}

void HTTPObject::onConnectFailed()
{
   freeRequest();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   freeRequest();
   Parent::onDisconnect();
}

// Returns how many bytes were used, which may be fewer than were given. Once the last chunk was
// seen, further bytes are swallowed.
U32 HTTPObject::onReceive(const U8* data, U32 size)
{
   if (mParseState == ProcessingDone)
      return size;
   if (mParseState == ProcessingBody && mChunkedEncoding)
   {
      // Never hands on more than the rest of the chunk. With 10 bytes left and 25 received, at
      // most 10 go to the parent as body, and the others must be read as a size line.
      const U32 room = size < mChunkSize ? size : mChunkSize;
      const U32 used = Parent::onReceive(data, room);
      mChunkSize -= used;
      if (mChunkSize == 0)
      {
         // The chunk ends: its unfinished line waits for the next chunk, so
         // the size line in between is read on its own.
         mSavedLine.swap(mLine);
         mLine.clear();
         mSavedHolding = mHolding;
         mHolding = false;
         mParseState = ParsingChunkHeader;
      }
      return used;
   }
   return Parent::onReceive(data, size);
}

void HTTPObject::onLine(const char* line)
{
   switch (mParseState)
   {
   case ParsingStatusLine:
      mParseState = ParsingHeader;
      break;
   case ParsingHeader:
      // The whole line is compared, ignoring case. The empty line that ends the headers picks the
      // next state, so the encoding must be known by then.
      if (platformStricmp(line, "transfer-encoding: chunked") == 0)
         mChunkedEncoding = true;
      else if (!*line)
         mParseState = mChunkedEncoding ? ParsingChunkHeader : ProcessingBody;
      break;
   case ParsingChunkHeader:
      // The line break that closes a chunk's data shows up as an empty line before the next size
      // and is skipped.
      if (!*line)
         break;
      mChunkSize = readChunkSize(line);
      // Puts back the body line that onReceive set aside at the chunk boundary, so that the next
      // chunk's text continues it.
      mLine.swap(mSavedLine);
      mSavedLine.clear();
      mHolding = mSavedHolding;
      mSavedHolding = false;
      if (mChunkSize > 0)
         mParseState = ProcessingBody;
      else
      {
         // A size of zero ends the body. The state changes before the flush, so a last line
         // without a line break reaches onLine's default branch and goes on to script.
         mParseState = ProcessingDone;
         flushHeldLine();
      }
      break;
   default:
      Parent::onLine(line);
      break;
   }
}

ConsoleMethod(HTTPObject, get, void, 4, 5, "(address, path, [query]) Sends a GET request.")
{
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6,
              "(address, path, query, post) Sends a request (the post text is kept, not sent).")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
