// Writing the tree: three spaces of indentation a level, CR LF line ends, and
// escaping that keeps every value inside its markup.
#include <cctype>
#include <cstdio>

#include "core/stream.h"
#include "persistence/tiXml.h"

namespace
{
void indent(std::string& out, S32 depth)
{
   for (S32 i = 0; i < depth; i++)
      out += "   ";
}

void flush(Stream& stream, const std::string& out)
{
   if (!out.empty())
      stream.write(U32(out.size()), out.data());
}

bool isHex(char c) { return std::isxdigit(U8(c)) != 0; }

/// Appends text with the five entities applied and every byte outside
/// printable ASCII as "&#xHH;". A complete numeric reference already in the
/// text is kept as it stands; any other ampersand is escaped, so nothing is
/// read beyond the end of the text.
void putEscaped(std::string& out, const std::string& text)
{
   const size_t length = text.size();
   for (size_t i = 0; i < length; i++)
   {
      const U8 c = U8(text[i]);
      if (c == '&')
      {
         if (i + 5 < length && text[i + 1] == '#' && text[i + 2] == 'x' && isHex(text[i + 3]) && isHex(text[i + 4]) &&
             text[i + 5] == ';')
         {
            out.append(text, i, 6);
            i += 5;
         }
         else
            out += "&amp;";
      }
      else if (c == '<')
         out += "&lt;";
      else if (c == '>')
         out += "&gt;";
      else if (c == '"')
         out += "&quot;";
      else if (c == '\'')
         out += "&apos;";
      else if (c < 32 || c > 126)
      {
         char reference[8];
         std::snprintf(reference, sizeof(reference), "&#x%02X;", c);
         out += reference;
      }
      else
         out += char(c);
   }
}

/// Appends a name as the parser reads names back: a byte that cannot stand in
/// a name becomes '_', so a name set by script cannot carry markup.
void putName(std::string& out, const std::string& name)
{
   if (name.empty())
   {
      out += '_';
      return;
   }
   for (size_t i = 0; i < name.size(); i++)
   {
      const char c = name[i];
      const bool ok = i == 0 ? (std::isalpha(U8(c)) || c == '_')
                             : (std::isalnum(U8(c)) || c == '-' || c == '.' || c == ':' || c == '_');
      out += ok ? c : '_';
   }
}

/// Appends comment text with every "--" broken by a space and no '-' last,
/// so the text cannot close the comment early.
void putCommentText(std::string& out, const std::string& text)
{
   char previous = 0;
   for (char c : text)
   {
      if (c == '-' && previous == '-')
         out += ' ';
      out += c;
      previous = c;
   }
   if (previous == '-')
      out += ' ';
}

/// Appends a declaration value, which XML restricts to a plain word.
void putDeclarationValue(std::string& out, const std::string& value)
{
   for (char c : value)
      out += std::isalnum(U8(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
}
} // namespace

void TiXmlAttribute::print(std::string& out) const
{
   putName(out, mName);
   const char quote = mValue.find('"') == std::string::npos ? '"' : '\'';
   out += '=';
   out += quote;
   putEscaped(out, mValue);
   out += quote;
}

void TiXmlElement::print(Stream& stream, S32 depth) const
{
   std::string out;
   indent(out, depth);
   out += '<';
   putName(out, mValue);
   for (const TiXmlAttribute* walk = firstAttribute(); walk; walk = walk->next())
   {
      out += ' ';
      walk->print(out);
   }
   if (!mFirstChild)
   {
      out += " />";
      flush(stream, out);
      return;
   }
   if (mFirstChild == mLastChild && mFirstChild->type() == TEXT)
   {
      out += '>';
      putEscaped(out, mFirstChild->valueString());
      out += "</";
      putName(out, mValue);
      out += '>';
      flush(stream, out);
      return;
   }
   out += '>';
   flush(stream, out);
   for (const TiXmlNode* child = mFirstChild; child; child = child->nextSibling())
   {
      if (child->type() != TEXT)
         stream.write(U32(2), "\r\n");
      child->print(stream, depth + 1);
   }
   out = "\r\n";
   indent(out, depth);
   out += "</";
   putName(out, mValue);
   out += '>';
   flush(stream, out);
}

void TiXmlText::print(Stream& stream, S32) const
{
   std::string out;
   putEscaped(out, mValue);
   flush(stream, out);
}

void TiXmlData::print(Stream& stream, S32) const
{
   std::string out = "<![CDATA[";
   putEscaped(out, mValue);
   out += "]]>";
   flush(stream, out);
}

void TiXmlComment::print(Stream& stream, S32 depth) const
{
   std::string out;
   indent(out, depth);
   out += "<!--";
   putCommentText(out, mValue);
   out += "-->";
   flush(stream, out);
}

void TiXmlUnknown::print(Stream& stream, S32 depth) const
{
   std::string out;
   indent(out, depth);
   out += '<';
   out += mValue;
   out += '>';
   flush(stream, out);
}

void TiXmlDeclaration::print(Stream& stream, S32) const
{
   std::string out = "<?xml ";
   const std::pair<const char*, const std::string*> fields[] = {
       {"version", &mVersion}, {"encoding", &mEncoding}, {"standalone", &mStandalone}};
   for (const auto& [name, value] : fields)
   {
      if (value->empty())
         continue;
      out += name;
      out += "=\"";
      putDeclarationValue(out, *value);
      out += "\" ";
   }
   out += "?>";
   flush(stream, out);
}

void TiXmlDocument::print(Stream& stream, S32) const
{
   for (const TiXmlNode* child = mFirstChild; child; child = child->nextSibling())
   {
      child->print(stream, 0);
      stream.write(U32(2), "\r\n");
   }
}

bool TiXmlDocument::writeTo(Stream& stream) const
{
   print(stream, 0);
   return true;
}
