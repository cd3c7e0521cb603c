// XML documents from script: build, save below the preferences folder,
// reload and navigate, errors, and a real XML file from the system.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("xmlDocument: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");

%doc = new SimXMLDocument();
check(%doc.getErrorDesc() $= "" && %doc.elementValue() $= "", "a new document");
%doc.popElement();
%doc.addHeader();
%doc.addComment("Settings -- written by the script test");
%doc.pushNewElement("settings");
%doc.setAttribute("version", "2");
%doc.setAttribute("title", "Quotes \"and\" <angles> & ampersands");
%doc.pushNewElement("player");
%doc.setAttribute("name", "Ada");
%doc.setAttribute("speed", "2.5");
%doc.addText("likes tabs\tand lines\n");
%doc.addNewElement("player");
%doc.setAttribute("name", "Brian");
%doc.addData("raw <data> & more");
%doc.popElement();
%doc.pushNewElement("object");
new ScriptObject(XmlSample) { internalName = "sample"; };
%doc.setObjectAttributes(XmlSample);
%doc.popElement();
%doc.pushNewElement("long");
%long = "";
for (%i = 0; %i < 30; %i++)
   %long = %long @ "0123456789";
%doc.setAttribute("value", %long);
%doc.popElement();
%doc.popElement();
check(%doc.saveFile("xml/settings.xml"), "save");
check(isFile("xml/settings.xml"), "saved below the preferences folder");
check(!%doc.saveFile("../escape.xml"), "a name outside the preferences folder");

%copy = new SimXMLDocument();
check(%copy.loadFile("xml/settings.xml"), "reload: " @ %copy.getErrorDesc());
check(%copy.readComment(1) $= "Settings - - written by the script test", "comment: " @ %copy.readComment(1));
check(%copy.readComment(0) $= "", "the declaration is no comment");
check(%copy.pushFirstChildElement("settings"), "root element");
check(%copy.attributeS32("version") == 2, "integer attribute");
check(%copy.attribute("title") $= "Quotes \"and\" <angles> & ampersands", "escaped attribute");
check(%copy.firstAttribute() $= "version" && %copy.nextAttribute() $= "title" && %copy.nextAttribute() $= "",
      "forward attribute walk");
check(%copy.nextAttribute() $= "", "walk past the end");
check(%copy.lastAttribute() $= "title" && %copy.prevAttribute() $= "version" && %copy.prevAttribute() $= "",
      "backward attribute walk");
check(%copy.pushChildElement(0) && %copy.elementValue() $= "player", "first player");
check(%copy.attribute("name") $= "Ada" && %copy.attributeF32("speed") == 2.5, "player attributes");
check(%copy.getText() $= "likes tabs\tand lines\n", "text with control bytes");
check(%copy.nextSiblingElement("player") && %copy.attribute("name") $= "Brian", "second player");
check(%copy.getData() $= "raw <data> & more" && %copy.getText() $= "", "CDATA section");
check(!%copy.attributeExists("speed") && %copy.attributeExists("name"), "attributeExists");
// Past the last sibling the top of the stack is empty until it is popped.
check(!%copy.nextSiblingElement("player") && %copy.elementValue() $= "", "no third player");
check(%copy.attribute("name") $= "" && !%copy.pushChildElement(0), "nothing current");
%copy.popElement();
check(%copy.elementValue() $= "settings", "back at the root");
check(%copy.pushFirstChildElement("object") && %copy.attribute("Name") $= "XmlSample", "object element");
%found = "";
for (%more = %copy.pushFirstChildElement("Property"); %more; %more = %copy.nextSiblingElement("Property"))
   if (%copy.attribute("name") $= "internalName")
      %found = %copy.attribute("type") @ "=" @ %copy.attribute("data");
check(%found $= "TypeString=sample", "object field: " @ %found);
%copy.popElement();
%copy.popElement();
check(%copy.pushChildElement(3) && %copy.elementValue() $= "long", "element by index");
check(strlen(%copy.attribute("value")) == 255, "attributes are read cut to 255 characters");
%copy.popElement();
check(!%copy.pushChildElement(4), "no fifth child");

// Text can be edited in place.
%copy.pushFirstChildElement("player");
%copy.removeText();
check(%copy.getText() $= "", "text removed");
%copy.addText("new text");
check(%copy.getText() $= "new text", "text added");

// Parse errors stay until they are cleared.
check(%copy.parse("<a><b></a>") == 1, "parse returns 1");
check(%copy.getErrorDesc() $= "Error reading Element value.", "parse error: " @ %copy.getErrorDesc());
check(%copy.pushFirstChildElement("a"), "the part before the error stays");
check(!%copy.loadFile("xml/settings.xml"), "old error fails a good load");
%copy.clearError();
check(%copy.getErrorDesc() $= "" && %copy.loadFile("xml/settings.xml"), "good load after clearError");
%copy.parse("");
check(%copy.getErrorDesc() $= "Error document empty.", "empty text");
%copy.clearError();
check(!%copy.loadFile("xml/missing.xml") && %copy.getErrorDesc() $= "", "a missing file is no parse error");

// Deep nesting is refused rather than overflowing.
%deep = "";
for (%i = 0; %i < 3000; %i++)
   %deep = %deep @ "<d>";
%copy.parse(%deep);
check(%copy.getErrorDesc() !$= "", "deep nesting is an error");
%copy.clearError();

// A real file from the system.
%sys = new SimXMLDocument();
check(%sys.loadFile("/etc/fonts/fonts.conf"), "fonts.conf: " @ %sys.getErrorDesc());
check(%sys.pushFirstChildElement("fontconfig") && %sys.pushFirstChildElement(""), "fonts.conf elements");
%sys.delete();
%copy.delete();
%doc.delete();
quit();
