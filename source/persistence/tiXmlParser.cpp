// Parsing XML text into the tree. The text is terminated; every look-ahead
// stops at the terminator, so malformed or cut input never reads past it.
#include <cctype>
#include <cstring>
#include <new>

#include "core/fileStream.h"
#include "persistence/tiXml.h"

namespace
{
bool isXmlSpace(char c)
{
   const U8 byte = U8(c);
   return byte && (std::isspace(byte) || byte == '\r' || byte == '\n');
}

const char* skipSpace(const char* p)
{
   while (isXmlSpace(*p))
      ++p;
   return p;
}

/// True when p starts with tag; a terminator in the text ends the comparison.
bool startsWith(const char* p, const char* tag, bool ignoreCase)
{
   for (; *tag; ++p, ++tag)
   {
      if (!*p)
         return false;
      if (ignoreCase ? std::tolower(U8(*p)) != std::tolower(U8(*tag)) : *p != *tag)
         return false;
   }
   return true;
}

bool isNameStart(char c) { return std::isalpha(U8(c)) || c == '_'; }

bool isNameChar(char c) { return std::isalnum(U8(c)) || c == '-' || c == '.' || c == ':' || c == '_'; }

/// Reads a name at p; the position after it, or null when no name starts there.
const char* readName(const char* p, std::string& name)
{
   name.clear();
   if (!isNameStart(*p))
      return nullptr;
   const char* start = p;
   while (isNameChar(*p))
      ++p;
   name.assign(start, p - start);
   return p;
}

int hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

struct NamedEntity
{
   const char* text;
   U32 length;
   char value;
};

const NamedEntity sEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

/// Decodes the entity at p (which is '&'); the position after it. Only the
/// whole form "&#xHH;" is a numeric reference: a cut one is plain text.
const char* readEntity(const char* p, char& out)
{
   if (p[1] == '#' && p[2] == 'x')
   {
      const int high = hexValue(p[3]);
      const int low = high >= 0 ? hexValue(p[4]) : -1;
      if (low >= 0 && p[5] == ';')
      {
         out = char(high * 16 + low);
         return p + 6;
      }
   }
   for (const NamedEntity& entity : sEntities)
   {
      if (std::strncmp(p, entity.text, entity.length) == 0)
      {
         out = entity.value;
         return p + entity.length;
      }
   }
   out = '&';
   return p + 1;
}

/// Reads text up to the end marker (compared ignoring case), decoding
/// entities. Condensing drops white space at both ends and makes each inner
/// run one space. Returns the position after the marker (at it when
/// keepMarker), or the end of the input when the marker never comes.
const char* readText(const char* p, std::string& text, bool condense, const char* marker, bool keepMarker = false)
{
   text.clear();
   if (condense)
      p = skipSpace(p);
   bool pendingSpace = false;
   while (*p && !startsWith(p, marker, true))
   {
      if (condense && isXmlSpace(*p))
      {
         pendingSpace = true;
         ++p;
         continue;
      }
      if (pendingSpace)
      {
         text += ' ';
         pendingSpace = false;
      }
      char c = *p;
      if (c == '&')
         p = readEntity(p, c);
      else
         ++p;
      text += c;
   }
   if (*p && !keepMarker)
      p += std::strlen(marker);
   return p;
}
/// Moves over a document type declaration up to its closing '>' (or the end of
/// the input). Its internal subset holds declarations with '>' of their own,
/// quoted texts and comments; none of those end it, or the rest of the
/// document would be lost.
const char* skipDoctype(const char* p)
{
   S32 depth = 0;
   char quote = 0;
   for (; *p; ++p)
   {
      if (quote)
      {
         if (*p == quote)
            quote = 0;
      }
      else if (depth > 0 && startsWith(p, "<!--", false))
      {
         const char* end = std::strstr(p + 4, "-->");
         if (!end)
            return p + std::strlen(p);
         p = end + 2;
      }
      else if (*p == '"' || *p == '\'')
         quote = *p;
      else if (*p == '[')
         depth++;
      else if (*p == ']' && depth > 0)
         depth--;
      else if (*p == '>' && depth == 0)
         return p;
   }
   return p;
}
} // namespace

//------------------------------------------------------------------------------

TiXmlNode* TiXmlNode::identify(const char* p)
{
   p = skipSpace(p);
   if (*p != '<')
      return nullptr;
   TiXmlNode* node;
   if (startsWith(p, "<?xml", false))
      node = new (std::nothrow) TiXmlDeclaration();
   else if (isNameStart(p[1]))
      node = new (std::nothrow) TiXmlElement();
   else if (startsWith(p, "<!--", false))
      node = new (std::nothrow) TiXmlComment();
   else if (startsWith(p, "<![CDATA[", true))
      node = new (std::nothrow) TiXmlData();
   else
      node = new (std::nothrow) TiXmlUnknown();
   if (!node)
   {
      raiseError(TIXML_ERROR_OUT_OF_MEMORY);
      return nullptr;
   }
   // Linked before it parses, so that its errors reach the document.
   adoptLastChild(node);
   return node;
}

const char* TiXmlDocument::parse(const char* p, S32)
{
   if (!p || !*p)
   {
      setError(TIXML_ERROR_DOCUMENT_EMPTY);
      return nullptr;
   }
   p = skipSpace(p);
   while (*p)
   {
      TiXmlNode* node = identify(p);
      if (!node)
         break;
      p = node->parse(p, 1);
      if (!p)
         return nullptr;
      p = skipSpace(p);
   }
   return p;
}

bool TiXmlDocument::loadFromFile(const char* fileName)
{
   setValue(fileName);
   FileStream stream;
   if (!fileName || !stream.open(fileName, FileStream::Read))
      return false;
   deleteChildren();
   const U32 size = stream.getStreamSize();
   std::string text(size, '\0');
   if (size && !stream.read(size, text.data()))
      text.resize(stream.getPosition() < size ? stream.getPosition() : 0);
   stream.close();
   parse(text.c_str(), 0);
   return !error();
}

const char* TiXmlAttribute::parse(const char* p)
{
   p = readName(skipSpace(p), mName);
   if (p)
   {
      p = skipSpace(p);
      if (*p == '=')
      {
         p = skipSpace(p + 1);
         if (*p == '"' || *p == '\'')
         {
            const char quote[2] = {*p, 0};
            return readText(p + 1, mValue, false, quote);
         }
         // Unquoted: everything up to white space, '/' or '>', taken as it stands.
         const char* start = p;
         while (*p && !isXmlSpace(*p) && *p != '/' && *p != '>')
            ++p;
         mValue.assign(start, p - start);
         return p;
      }
   }
   if (mDocument)
      mDocument->setError(TIXML_ERROR_READING_ATTRIBUTES);
   return nullptr;
}

const char* TiXmlElement::parse(const char* p, S32 depth)
{
   p = skipSpace(p);
   if (*p != '<')
   {
      raiseError(TIXML_ERROR_PARSING_ELEMENT);
      return nullptr;
   }
   if (depth > MaxDepth)
   {
      raiseError(TIXML_ERROR_READING_ELEMENT_VALUE);
      return nullptr;
   }
   p = readName(skipSpace(p + 1), mValue);
   if (!p)
   {
      raiseError(TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME);
      return nullptr;
   }
   const std::string endTag = "</" + mValue + ">";
   TiXmlAttribute attribute(document());
   for (;;)
   {
      if (!*p)
         return p;
      p = skipSpace(p);
      if (!*p)
      {
         raiseError(TIXML_ERROR_READING_ATTRIBUTES);
         return nullptr;
      }
      if (*p == '/')
      {
         if (p[1] == '>')
            return p + 2;
         raiseError(TIXML_ERROR_PARSING_EMPTY);
         return nullptr;
      }
      if (*p == '>')
      {
         p = readContent(p + 1, depth);
         if (!p)
            return nullptr;
         if (startsWith(p, endTag.c_str(), true))
            return p + endTag.size();
         raiseError(TIXML_ERROR_READING_END_TAG);
         return nullptr;
      }
      p = attribute.parse(p);
      if (!p)
         return nullptr;
      putAttribute(attribute.name(), attribute.value());
   }
}

const char* TiXmlElement::readContent(const char* p, S32 depth)
{
   for (;;)
   {
      p = skipSpace(p);
      if (!*p)
      {
         raiseError(TIXML_ERROR_READING_ELEMENT_VALUE);
         return nullptr;
      }
      if (p[0] == '<' && p[1] == '/')
         return p;
      if (*p == '<')
      {
         TiXmlNode* child = identify(p);
         if (!child)
            return nullptr;
         p = child->parse(p, depth + 1);
         if (!p)
         {
            raiseError(TIXML_ERROR_READING_ELEMENT_VALUE);
            return nullptr;
         }
         continue;
      }
      auto* text = new (std::nothrow) TiXmlText();
      if (!text)
      {
         raiseError(TIXML_ERROR_OUT_OF_MEMORY);
         return nullptr;
      }
      adoptLastChild(text);
      p = text->parse(p, depth + 1);
      if (text->valueString().empty())
         deleteChild(text);
   }
}

const char* TiXmlText::parse(const char* p, S32) { return readText(p, mValue, true, "<", true); }

const char* TiXmlComment::parse(const char* p, S32)
{
   p = skipSpace(p);
   if (!startsWith(p, "<!--", false))
   {
      raiseError(TIXML_ERROR_PARSING_COMMENT);
      return nullptr;
   }
   return readText(p + 4, mValue, false, "-->");
}

const char* TiXmlData::parse(const char* p, S32)
{
   p = skipSpace(p);
   if (!startsWith(p, "<![CDATA[", true))
   {
      raiseError(TIXML_ERROR_PARSING_CDATA);
      return nullptr;
   }
   return readText(p + 9, mValue, false, "]]>");
}

const char* TiXmlUnknown::parse(const char* p, S32)
{
   p = skipSpace(p);
   if (*p != '<')
   {
      raiseError(TIXML_ERROR_PARSING_UNKNOWN);
      return nullptr;
   }
   const char* start = ++p;
   if (startsWith(p, "!DOCTYPE", false))
      p = skipDoctype(p);
   while (*p && *p != '>')
      ++p;
   mValue.assign(start, p - start);
   return *p ? p + 1 : p;
}

const char* TiXmlDeclaration::parse(const char* p, S32)
{
   p = skipSpace(p);
   if (!startsWith(p, "<?xml", false))
   {
      raiseError(TIXML_ERROR_PARSING_DECLARATION);
      return nullptr;
   }
   p += 5;
   mVersion.clear();
   mEncoding.clear();
   mStandalone.clear();
   for (;;)
   {
      p = skipSpace(p);
      if (!*p)
         return nullptr;
      if (*p == '>')
         return p + 1;
      std::string* field = startsWith(p, "version", false)      ? &mVersion
                           : startsWith(p, "encoding", false)   ? &mEncoding
                           : startsWith(p, "standalone", false) ? &mStandalone
                                                                : nullptr;
      if (field)
      {
         TiXmlAttribute attribute(document());
         p = attribute.parse(p);
         if (!p)
            return nullptr;
         *field = attribute.value();
         continue;
      }
      while (*p && !isXmlSpace(*p) && *p != '>')
         ++p;
   }
}
