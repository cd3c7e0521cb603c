// SimXMLDocument through the program: the script test's saved document lands
// below the preferences folder and real parsers accept it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/testEnvironment.h"

namespace
{
TEST(SimXMLDocumentProgramTest, ScriptWrittenDocumentPassesXmllintAndPython)
{
   const std::string prefs = plxtest::makeScratchDir("simXmlProgram");
   const std::string scripts = std::filesystem::path(PLX_TEST_DATA_DIR).parent_path() / "script";
   // timeout ends a run that lasts over 60 seconds and exits with 124, so a hang fails the exit
   // code check below instead of blocking the suite. The scratch folder is passed both as the
   // preferences folder and as XDG_DATA_HOME.
   plxtest::ProgramResult run =
       plxtest::runProgram({"/usr/bin/timeout", "60", plxtest::gamePath(), "-project", scripts, "xmlDocument.cs"},
                           prefs, {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + prefs});
   ASSERT_EQ(run.exitCode, 0) << run.output;

   const std::string saved = prefs + "/PLX Script Test/xml/settings.xml";
   ASSERT_TRUE(std::filesystem::exists(saved)) << run.output;
   const std::string text = plxtest::readFile(saved);
   // rfind with position 0 can match only at the start, so 0 means the text begins with this
   // declaration, CR LF included, and a mismatch gives npos.
   EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n", 0), 0u) << text;
   EXPECT_FALSE(std::filesystem::exists(prefs + "/PLX Script Test/escape.xml"));

   plxtest::ProgramResult lint = plxtest::runProgram({"/usr/bin/xmllint", "--noout", saved});
   EXPECT_EQ(lint.exitCode, 0) << lint.output;
   // A failing Python assert raises, which makes the exit code 1 and puts the value after the
   // comma into the output. The doubled backslashes leave the escapes for Python to read, so the
   // player's text is compared with a real tab and line feed.
   plxtest::ProgramResult python =
       plxtest::runProgram({"/usr/bin/python3", "-c",
                            "import sys, xml.etree.ElementTree as E\n"
                            "root = E.parse(sys.argv[1]).getroot()\n"
                            "players = root.findall('player')\n"
                            "assert root.tag == 'settings' and root.get('version') == '2', root.attrib\n"
                            "assert [p.get('name') for p in players] == ['Ada', 'Brian'], players\n"
                            "assert players[0].text == 'likes tabs\\tand lines\\n', repr(players[0].text)\n"
                            "props = {p.get('name'): p.get('data') for p in root.find('object').findall('Property')}\n"
                            "assert props['internalName'] == 'sample', props\n",
                            saved});
   EXPECT_EQ(python.exitCode, 0) << python.output;
}
} // namespace
