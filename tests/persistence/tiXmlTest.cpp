// The XML model: parsing, the written layout, errors, and what real parsers
// (xmllint, Python's xml.etree) and real files say about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/fileStream.h"
#include "core/stream.h"
#include "harness/testEnvironment.h"
#include "persistence/tiXml.h"

namespace
{
/// A stream that appends everything written to a string.
class StringStream : public Stream
{
 public:
   StringStream() { setStatus(StreamOk); }
   using Stream::read;
   using Stream::write;
   bool read(U32, void*) override { return false; }
   bool write(U32 size, const void* source) override
   {
      text.append(static_cast<const char*>(source), size);
      return true;
   }
   bool hasCapability(U32 bits) const override { return (bits & StreamWrite) != 0; }
   U32 getPosition() const override { return U32(text.size()); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return U32(text.size()); }

   std::string text;
};

std::string written(const TiXmlDocument& document)
{
   StringStream stream;
   document.writeTo(stream);
   return stream.text;
}

std::string reparsed(const char* text)
{
   TiXmlDocument document;
   document.parseText(text);
   EXPECT_FALSE(document.error()) << text << ": " << document.errorDesc();
   return written(document);
}

TEST(TiXmlTest, WritesWhatItParsedInTheEngineLayout)
{
   struct Case
   {
      const char* input;
      const char* output;
   };
   const Case cases[] = {
       // Text is condensed; a lone text child stays on the element's line.
       {"<a>  hello   world  </a>", "<a>hello world</a>\r\n"},
       // End tags ignore letter case.
       {"<A></a>", "<A />\r\n"},
       // Unquoted values are written in double quotes; a value holding a
       // double quote goes in apostrophes.
       {"<a x=1 y='say \"hi\"'/>", "<a x=\"1\" y='say &quot;hi&quot;' />\r\n"},
       {"<a x=\"1\" x=\"2\"/>", "<a x=\"2\" />\r\n"},
       // Mixed content: CR LF before every child but text, three spaces a level.
       {"<a><b/>t</a>", "<a>\r\n   <b />t\r\n</a>\r\n"},
       {"<r><a><b>x</b></a><!-- c --></r>", "<r>\r\n   <a>\r\n      <b>x</b>\r\n   </a>\r\n   <!-- c -->\r\n</r>\r\n"},
       {"<!DOCTYPE x>", "<!DOCTYPE x>\r\n"},
       // An internal subset's own '>', quotes and comments do not end the declaration.
       {"<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!-- a ] ' > --><!ATTLIST r a CDATA \"x>y\">]><r>t</r>",
        "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!-- a ] ' > --><!ATTLIST r a CDATA \"x>y\">]>\r\n<r>t</r>\r\n"},
       {"<?xml version=\"1.0\" encoding='UTF-8'?><r/>", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<r />\r\n"},
       // A CDATA section is no text: it goes on a line of its own, unindented.
       {"<a><![CDATA[1 < 2 & 3]]></a>", "<a>\r\n<![CDATA[1 &lt; 2 &amp; 3]]>\r\n</a>\r\n"},
       {"<a>&lt;&gt;&amp;&quot;&apos;&#x41;&bogus;</a>", "<a>&lt;&gt;&amp;&quot;&apos;A&amp;bogus;</a>\r\n"},
       // Input that ends inside a start tag ends the element without an error.
       {"<a x='1'", "<a x=\"1\" />\r\n"},
       // Anything after the last node that is not markup ends parsing.
       {"<a/> trailing", "<a />\r\n"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(reparsed(c.input), c.output) << c.input;
}

TEST(TiXmlTest, BytesOutsidePrintableAsciiSurviveWriteAndRead)
{
   TiXmlDocument document;
   TiXmlElement* root = document.appendCopy(TiXmlElement("a"))->toElement();
   root->appendCopy(TiXmlText("line\nbreak caf\xE9\ttab"));
   root->putAttribute("v", "\x01\x7F\xFF");
   const std::string text = written(document);
   EXPECT_EQ(text, "<a v=\"&#x01;&#x7F;&#xFF;\">line&#x0A;break caf&#xE9;&#x09;tab</a>\r\n");

   TiXmlDocument again;
   again.parseText(text.c_str());
   ASSERT_FALSE(again.error());
   EXPECT_STREQ(again.firstElement()->firstChild()->value(), "line\nbreak caf\xE9\ttab");
   EXPECT_STREQ(again.firstElement()->attributeValue("v"), "\x01\x7F\xFF");
}

TEST(TiXmlTest, ErrorsHaveTheirCodesAndStayUntilReset)
{
   struct Case
   {
      const char* input;
      S32 code;
      const char* description;
   };
   const Case cases[] = {
       {"", 14, "Error document empty."},
       {"<a><b></a>", 6, "Error reading Element value."},
       {"<a></b>", 9, "Error reading end tag."},
       {"<a/x>", 8, "Error: empty tag."},
       {"<a x>", 7, "Error reading Attributes."},
       {"<a ", 7, "Error reading Attributes."},
       {"<a>text", 6, "Error reading Element value."},
   };
   for (const Case& c : cases)
   {
      TiXmlDocument document;
      document.parseText(c.input);
      EXPECT_TRUE(document.error()) << c.input;
      EXPECT_EQ(document.errorCode(), c.code) << c.input;
      EXPECT_STREQ(document.errorDesc(), c.description) << c.input;
   }

   // A failed node stays in the tree; a later good parse keeps the error.
   TiXmlDocument document;
   document.parseText("<a><b>x</b></c>");
   ASSERT_TRUE(document.error());
   EXPECT_STREQ(document.firstElement()->firstElement()->value(), "b");
   document.parseText("<ok/>");
   EXPECT_EQ(document.errorCode(), 9);
   document.resetError();
   EXPECT_FALSE(document.error());
   EXPECT_STREQ(document.errorDesc(), "");
}

TEST(TiXmlTest, NumericReferencesStopAtTheEndOfTheText)
{
   // Cut references are plain text, read and written back as such; only the
   // whole "&#xHH;" form is a byte.
   const char* inputs[] = {"<a>&#x4</a>", "<a>&#x</a>", "<a>&#x4g;</a>", "<a x='&#x4'/>", "<a>&#x20AC;</a>"};
   const char* values[] = {"&#x4", "&#x", "&#x4g;", "&#x4", "&#x20AC;"};
   for (size_t i = 0; i < std::size(inputs); i++)
   {
      TiXmlDocument document;
      document.parseText(inputs[i]);
      ASSERT_FALSE(document.error()) << inputs[i];
      TiXmlElement* a = document.firstElement();
      const char* value = a->firstChild() ? a->firstChild()->value() : a->attributeValue("x");
      EXPECT_STREQ(value, values[i]) << inputs[i];
      TiXmlDocument again;
      again.parseText(written(document).c_str());
      TiXmlElement* b = again.firstElement();
      EXPECT_STREQ(b->firstChild() ? b->firstChild()->value() : b->attributeValue("x"), values[i]);
   }
   // Texts that end inside a reference, with nothing after it.
   for (const char* cut : {"<a>&", "<a>&#", "<a>&#x", "<a>&#x4", "<a>&#x41", "<a x='&#x4"})
   {
      TiXmlDocument document;
      document.parseText(cut);
   }
   // The writer keeps a whole reference in a value and escapes any other '&'.
   TiXmlDocument document;
   document.appendCopy(TiXmlElement("a"))->appendCopy(TiXmlText("&#x41;&#x4&"));
   EXPECT_EQ(written(document), "<a>&#x41;&amp;#x4&amp;</a>\r\n");
}

TEST(TiXmlTest, OutsideTextCannotInjectMarkup)
{
   TiXmlDocument document;
   document.appendCopy(TiXmlDeclaration("1.0\"?><evil/><?xml x=\"", "utf-8", "yes"));
   document.appendCopy(TiXmlComment())->setValue("--><evil/><!--");
   TiXmlElement* root = document.appendCopy(TiXmlElement("r><evil/"))->toElement();
   root->putAttribute("a=\"1\"><evil", "v");
   root->putAttribute("", "empty name");
   const std::string text = written(document);

   // What was written reads back as the same three nodes, nothing more.
   TiXmlDocument again;
   again.parseText(text.c_str());
   ASSERT_FALSE(again.error()) << text;
   S32 nodes = 0;
   for (TiXmlNode* node = again.firstChild(); node; node = node->nextSibling())
      nodes++;
   EXPECT_EQ(nodes, 3) << text;
   EXPECT_EQ(again.firstElement()->firstChild(), nullptr) << text;
   EXPECT_NE(std::string(again.firstChild()->nextSibling()->value()).find("evil"), std::string::npos);
}

TEST(TiXmlTest, DeepNestingIsAnErrorNotACrash)
{
   const S32 depth = 200000;
   std::string text;
   for (S32 i = 0; i < depth; i++)
      text += "<a>";
   TiXmlDocument document;
   document.parseText(text.c_str());
   EXPECT_TRUE(document.error());
   EXPECT_EQ(document.errorCode(), 6);

   // Nesting up to the limit parses and writes.
   std::string ok;
   for (S32 i = 0; i < TiXmlBase::MaxDepth; i++)
      ok += "<a>";
   for (S32 i = 0; i < TiXmlBase::MaxDepth; i++)
      ok += "</a>";
   TiXmlDocument fine;
   fine.parseText(ok.c_str());
   EXPECT_FALSE(fine.error());
   EXPECT_FALSE(written(fine).empty());
}

TEST(TiXmlTest, TreeOperations)
{
   TiXmlDocument document;
   document.parseText("<r><!--c--><x id='1'/>text<y/><x id='2'/></r>");
   ASSERT_FALSE(document.error());
   TiXmlElement* r = document.firstElementNamed("r");
   ASSERT_NE(r, nullptr);
   EXPECT_EQ(r->firstChildNamed("")->type(), TiXmlNode::COMMENT);
   TiXmlElement* x = r->firstElementNamed("x");
   EXPECT_STREQ(x->attributeValue("id"), "1");
   EXPECT_STREQ(x->nextElement()->value(), "y");
   EXPECT_STREQ(x->nextElementNamed("x")->attributeValue("id"), "2");
   EXPECT_EQ(x->nextElementNamed("x")->nextElementNamed("x"), nullptr);
   EXPECT_EQ(x->attributeValue("missing"), nullptr);

   // Attributes keep insertion order; the walk ends at both ends.
   x->putAttribute("b", "2");
   x->putAttribute("id", "9");
   EXPECT_STREQ(x->firstAttribute()->name(), "id");
   EXPECT_STREQ(x->firstAttribute()->value(), "9");
   EXPECT_STREQ(x->firstAttribute()->next()->name(), "b");
   EXPECT_EQ(x->lastAttribute()->next(), nullptr);
   EXPECT_EQ(x->firstAttribute()->previous(), nullptr);
   // An attribute with an empty name and value does not end the walk.
   x->putAttribute("", "");
   x->putAttribute("c", "3");
   EXPECT_STREQ(x->lastAttribute()->name(), "c");
   EXPECT_STREQ(x->lastAttribute()->previous()->previous()->name(), "b");

   // Many attributes on one element stay unique by name.
   for (int round = 0; round < 2; round++)
      for (int i = 0; i < 100; i++)
         r->putAttribute(("n" + std::to_string(i)).c_str(), std::to_string(round).c_str());
   S32 count = 0;
   for (TiXmlAttribute* walk = r->firstAttribute(); walk; walk = walk->next())
      count++;
   EXPECT_EQ(count, 100);
   EXPECT_STREQ(r->attributeValue("n57"), "1");

   // Copies are deep; deleting a child that is not one changes nothing.
   TiXmlDocument* clone = static_cast<TiXmlDocument*>(document.clone());
   EXPECT_EQ(written(*clone), written(document));
   delete clone;
   TiXmlNode* copy = document.appendCopy(*r);
   TiXmlText stranger("s");
   EXPECT_FALSE(document.deleteChild(&stranger));
   EXPECT_TRUE(document.deleteChild(copy));
   EXPECT_EQ(document.lastChild(), r);
   r->deleteChildren();
   EXPECT_EQ(r->firstChild(), nullptr);
}

//------------------------------------------------------------------------------
// Real parsers and real files

std::string runTool(const std::vector<std::string>& argv)
{
   plxtest::ProgramResult result = plxtest::runProgram(argv);
   return result.exitCode == 0 ? "ok" : result.output;
}

TEST(TiXmlTest, WrittenFilesPassXmllintAndPython)
{
   TiXmlDocument document;
   document.appendCopy(TiXmlDeclaration("1.0", "utf-8", "yes"));
   document.appendCopy(TiXmlComment())->setValue(" settings -- written by a test ");
   TiXmlElement* root = document.appendCopy(TiXmlElement("settings"))->toElement();
   root->putAttribute("version", "2");
   root->putAttribute("quote", "say \"hi\" & <bye>");
   TiXmlElement* item = root->appendCopy(TiXmlElement("item"))->toElement();
   item->putAttribute("name", "caf\xC3\xA9");
   item->appendCopy(TiXmlText("tabs\tand\nlines & <markup>"));
   root->appendCopy(TiXmlData("data ]]> with end marker"));
   root->appendCopy(TiXmlElement("empty"));
   root->appendCopy(TiXmlText("tail"));

   const std::string dir = plxtest::makeScratchDir("tiXmlTools");
   const std::string path = dir + "/settings.xml";
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::Write));
   document.writeTo(stream);
   stream.close();

   EXPECT_EQ(runTool({"/usr/bin/xmllint", "--noout", path}), "ok");
   EXPECT_EQ(runTool({"/usr/bin/python3", "-c",
                      "import sys, xml.etree.ElementTree as E\n"
                      "r = E.parse(sys.argv[1]).getroot()\n"
                      "assert r.tag == 'settings' and r.get('quote') == 'say \"hi\" & <bye>', r.attrib\n"
                      "assert r.find('item').text == 'tabs\\tand\\nlines & <markup>'\n",
                      path}),
             "ok");

   // And it reads back into the same tree.
   TiXmlDocument again;
   ASSERT_TRUE(again.loadFromFile(path.c_str())) << again.errorDesc();
   EXPECT_EQ(written(again), written(document));
}

TEST(TiXmlTest, ReadsRealFilesFromTheSystem)
{
   struct Case
   {
      const char* path;
      const char* root;
   };
   const Case cases[] = {
       {"/etc/fonts/fonts.conf", "fontconfig"},
       {"/usr/share/mime/packages/freedesktop.org.xml", "mime-info"},
   };
   for (const Case& c : cases)
   {
      ASSERT_TRUE(std::filesystem::exists(c.path)) << c.path << " (install-deps.sh installs it)";
      TiXmlDocument document;
      ASSERT_TRUE(document.loadFromFile(c.path)) << c.path << ": " << document.errorDesc();
      EXPECT_STREQ(document.value(), c.path);
      ASSERT_NE(document.firstElement(), nullptr);
      EXPECT_STREQ(document.firstElement()->value(), c.root);
      EXPECT_NE(document.firstElement()->firstElement(), nullptr);
   }
   // Every fontconfig snippet shipped with the system reads as well.
   S32 snippets = 0;
   for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fontconfig/conf.avail"))
   {
      TiXmlDocument document;
      EXPECT_TRUE(document.loadFromFile(entry.path().c_str())) << entry.path() << ": " << document.errorDesc();
      snippets++;
   }
   EXPECT_GT(snippets, 5);

   TiXmlDocument missing;
   EXPECT_FALSE(missing.loadFromFile("/no/such/file.xml"));
   EXPECT_FALSE(missing.error());
}
} // namespace
