/*
 * Lets script load, walk, edit and save an XML tree through one object that owns a TiXmlDocument.
 * Raw pointers lead into that tree from two places, the stack of elements, whose top is the
 * current element, and the attribute cursor, so both have to be dropped when the document's nodes
 * are deleted. Walking methods push an element or replace the top, and reading and editing methods
 * then act on that top. The document exists from onAdd to onRemove; outside that span calls fail,
 * do nothing or return a fallback string. The console methods at the end forward script arguments
 * to the members and copy returned strings into console return buffers.
 */
#include "persistence/simXMLDocument.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "persistence/tiXml.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(SimXMLDocument);

SimXMLDocument::SimXMLDocument() = default;

SimXMLDocument::~SimXMLDocument()
{
   // After onRemove the pointer is already null and this does nothing; otherwise the whole tree
   // goes with the document.
   delete mDocument;
   mDocument = nullptr;
}

bool SimXMLDocument::processArguments(S32, const char**) { return true; }

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A document that is already there is kept, so adding the object again neither leaks nor
   // empties it.
   if (!mDocument)
      mDocument = new TiXmlDocument();
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // The stack and the cursor point into the tree, so they are emptied before the document that
   // owns those nodes is deleted.
   mElementStack.clear();
   mCurrentAttribute = nullptr;
   delete mDocument;
   mDocument = nullptr;
}

TiXmlElement* SimXMLDocument::current() const { return mElementStack.empty() ? nullptr : mElementStack.last(); }

TiXmlNode* SimXMLDocument::parentNode() const
{
   // An empty stack and a null top mean different things here. With an empty stack the document
   // itself is the parent; with a null top, left by a failed nextSiblingElement, the result is
   // null, so a new element is dropped instead of landing at the top level by surprise.
   if (mElementStack.empty())
      return mDocument;
   return mElementStack.last();
}

bool SimXMLDocument::pushElement(TiXmlElement* element)
{
   mElementStack.push_back(element);
   return true;
}

namespace
{
/// Writing and copying a tree recurse once per level: a built tree stays as
/// shallow as a parsed one may be.
bool canNestDeeper(U32 depth)
{
   // The depth passed in is the stack size before the push. With 999 elements on the stack the
   // thousandth is still accepted; with 1000 the next one is refused.
   if (depth < U32(TiXmlBase::MaxDepth))
      return true;
   Con::printError("SimXMLDocument - elements cannot nest deeper than %d levels.", TiXmlBase::MaxDepth);
   return false;
}
} // namespace

//------------------------------------------------------------------------------
// Documents

void SimXMLDocument::reset()
{
   if (mDocument)
      mDocument->deleteChildren();
   // These pointers refer to nodes that were just deleted, so nothing may use the stack or the
   // cursor before they are cleared.
   mElementStack.clear();
   mCurrentAttribute = nullptr;
}

bool SimXMLDocument::loadFile(const char* fileName)
{
   // The old content goes before the file is looked up, so a failed load does not bring the
   // previous document back.
   reset();
   if (!mDocument)
      return false;
   // A copy written into the preferences folder wins over the shipped file.
   StringTableEntry path = ScriptFilePaths::readPath(fileName);
   // Without a resolved path the name is tried as given. The error flag survives reset, so after
   // an earlier parse error clearError must run first, or this returns false even for a file that
   // parses.
   return mDocument->loadFromFile(path ? path : fileName);
}

bool SimXMLDocument::saveFile(const char* fileName)
{
   StringTableEntry path = ScriptFilePaths::writePath(fileName);
   // A null or an empty path both mean that the name cannot be written; nothing has been opened at
   // this point.
   if (!path || !path[0])
   {
      Con::printError("SimXMLDocument::saveFile - '%s' has no place below the preferences folder.", fileName);
      return false;
   }
   if (!mDocument || !ResourceManager)
      return false;
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, path))
   {
      Con::printError("Unable to open file '%s for writing.", path);
      return false;
   }
   mDocument->writeTo(stream);
   stream.close();
   return true;
}

void SimXMLDocument::parse(const char* text)
{
   // parseText adds to the nodes already present, so without this reset a second parse would
   // append its nodes to those of the first.
   reset();
   if (mDocument)
      mDocument->parseText(text);
}

// The returned text belongs to the document and is replaced by the next error or emptied by
// clearError, so copy it if it must last.
const char* SimXMLDocument::getErrorDesc() const { return mDocument ? mDocument->errorDesc() : "No document"; }

void SimXMLDocument::clearError()
{
   if (mDocument)
      mDocument->resetError();
}

//------------------------------------------------------------------------------
// Walking

bool SimXMLDocument::pushFirstChildElement(const char* name)
{
   // The cursor belongs to the element that was current until now. It is dropped even when no
   // child is found, while the stack then stays as it was.
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   // A null or empty name matches any element, so this can also step into the first child element
   // whatever it is called.
   TiXmlElement* element = parent ? parent->firstElementNamed(name) : nullptr;
   return element && pushElement(element);
}

bool SimXMLDocument::pushChildElement(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   TiXmlElement* element = parent ? parent->firstElement() : nullptr;
   // Only elements are counted, starting at 0. With the children comment, a, b, index 1 steps once
   // from a and pushes b; index 2 runs off the end and pushes nothing.
   for (S32 i = 0; element && i < index; i++)
      element = element->nextElement();
   // A negative index never enters the loop and would otherwise select the first element, so it is
   // refused here.
   return element && index >= 0 && pushElement(element);
}

bool SimXMLDocument::nextSiblingElement(const char* name)
{
   mCurrentAttribute = nullptr;
   if (!current())
      return false;
   // The top is replaced even when no sibling follows: it becomes null.
   mElementStack.last() = mElementStack.last()->nextElementNamed(name);
   // The stack depth is the same whether or not a sibling was found. A loop that pushes the first
   // child and then calls this until it returns false therefore still needs exactly one popElement
   // to get back to the parent.
   return mElementStack.last() != nullptr;
}

void SimXMLDocument::popElement()
{
   // Popping an empty stack is harmless. A null top counts as an entry and is removed like any
   // other.
   if (!mElementStack.empty())
      mElementStack.pop_back();
}

const char* SimXMLDocument::elementValue() const
{
   TiXmlElement* element = current();
   return element ? element->value() : "";
}

//------------------------------------------------------------------------------
// Attributes

const char* SimXMLDocument::attribute(const char* name) const
{
   TiXmlElement* element = current();
   return element ? element->attributeValue(name) : nullptr;
}

const char* SimXMLDocument::firstAttribute()
{
   TiXmlElement* element = current();
   // This starts a forward walk, and the cursor it sets is what nextAttribute and prevAttribute
   // move. An element without attributes leaves the cursor null and gives an empty name.
   mCurrentAttribute = element ? element->firstAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->name() : "";
}

const char* SimXMLDocument::lastAttribute()
{
   TiXmlElement* element = current();
   // The counterpart of firstAttribute for walking backwards with prevAttribute.
   mCurrentAttribute = element ? element->lastAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->name() : "";
}

const char* SimXMLDocument::nextAttribute()
{
   if (!mCurrentAttribute)
      return "";
   // Stepping past the last attribute makes the cursor null, and it stays null: prevAttribute
   // cannot step back in from there, so a new walk has to begin with firstAttribute or
   // lastAttribute.
   mCurrentAttribute = mCurrentAttribute->next();
   return mCurrentAttribute ? mCurrentAttribute->name() : "";
}

const char* SimXMLDocument::prevAttribute()
{
   if (!mCurrentAttribute)
      return "";
   mCurrentAttribute = mCurrentAttribute->previous();
   return mCurrentAttribute ? mCurrentAttribute->name() : "";
}

void SimXMLDocument::setAttribute(const char* name, const char* value)
{
   // An attribute of that name keeps its place and gets the new value; otherwise one is added at
   // the end. Without a current element the call does nothing.
   if (TiXmlElement* element = current())
      element->putAttribute(name, value);
}

void SimXMLDocument::setObjectAttributes(const char* objectName)
{
   // The target is the current element, so one has to be pushed first. A second call on the same
   // element replaces its Name attribute but appends another full set of Property children.
   if (!objectName || !objectName[0] || mElementStack.empty())
      return;
   SimObject* object = Sim::lookupObject(objectName);
   TiXmlElement* element = current();
   if (!object || !element)
      return;

   element->putAttribute("Name", object->getName() ? object->getName() : "");
   // One local element serves as a template for all fields. putAttribute overwrites its three
   // values on each round, and appendCopy clones it, so children added earlier keep their own
   // values.
   TiXmlElement property("Property");
   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // Entries with a negative type carry no value to write, and array fields are left out
      // because just element 0 is read below.
      if (field.type < 0 || field.elementCount > 1)
         continue;
      const char* text =
          Con::getTypedData(field.type, reinterpret_cast<char*>(object) + field.offset, 0, field.table, field.flag);
      // The object gets to veto a field twice, first with the plain text here and then with the
      // escaped text that would really be stored.
      if (!text || !object->shouldWriteField(field.pFieldname, text))
         continue;
      // The escaped text gets a buffer of its own size: no field is cut.
      std::vector<char> escaped(platformStrlen(text) * 4 + 1);
      // The buffer has room for four output bytes per input byte plus the terminator: a text of 10
      // characters gets 41 bytes.
      Con::interpreterHooks().expandEscape(escaped.data(), text);
      if (!object->shouldWriteField(field.pFieldname, escaped.data()))
         continue;
      ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
      property.putAttribute("name", field.pFieldname);
      // A type that is not registered or has no name is written as a string type, so the attribute
      // is present in any case.
      property.putAttribute("type", type && type->getTypeName() ? type->getTypeName() : "TypeString");
      property.putAttribute("data", escaped.data());
      element->appendCopy(property);
   }
}

//------------------------------------------------------------------------------
// Building

void SimXMLDocument::pushNewElement(const char* name)
{
   TiXmlNode* parent = parentNode();
   // The new element goes one level below the current one, so the depth check comes before
   // anything is created. A refusal leaves both tree and stack unchanged.
   if (!parent || !canNestDeeper(mElementStack.size()))
      return;
   TiXmlElement element(name);
   // appendCopy puts a clone into the tree, and it is the clone that goes on the stack, since the
   // local element dies at the end of this function. A failed clone pushes nothing.
   if (TiXmlNode* added = parent->appendCopy(element))
      pushElement(added->toElement());
}

void SimXMLDocument::addNewElement(const char* name)
{
   TiXmlElement element(name);
   // With two or more entries the parent is the entry under the top. The new element is added
   // there and takes over the top, so the depth does not change: with root, a on the stack, adding
   // b leaves root, b, and both a and b are children of root. This also replaces a null top.
   if (mElementStack.size() >= 2)
   {
      TiXmlElement* below = mElementStack[mElementStack.size() - 2];
      if (!below)
         return;
      if (TiXmlNode* added = below->appendCopy(element))
         mElementStack.last() = added->toElement();
      return;
   }
   if (!mDocument)
      return;
   if (TiXmlNode* added = mDocument->appendCopy(element))
      pushElement(added->toElement());
}

void SimXMLDocument::addHeader()
{
   // The declaration is appended after the existing top-level nodes, so this has to be called
   // before the first element is added if it is to open the file.
   if (mDocument)
      mDocument->appendCopy(TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char* text)
{
   if (!mDocument)
      return;
   TiXmlComment comment;
   comment.setValue(text);
   // The comment goes to the end of the document itself, whichever element is current.
   mDocument->appendCopy(comment);
}

const char* SimXMLDocument::readComment(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   TiXmlNode* node = parent ? parent->firstChild() : nullptr;
   // The index counts children of every kind, not just comments. With the children element,
   // comment, index 1 gives the comment and index 0 gives an empty string.
   for (S32 i = 0; node && i < index; i++)
      node = node->nextSibling();
   return node && node->type() == TiXmlNode::COMMENT ? node->value() : "";
}

void SimXMLDocument::addText(const char* text)
{
   if (TiXmlElement* element = current())
      element->appendCopy(TiXmlText(text));
}

const char* SimXMLDocument::getText() const
{
   TiXmlElement* element = current();
   TiXmlNode* first = element ? element->firstChild() : nullptr;
   // Only the very first child is examined. Text that follows a child element or a comment is not
   // found, and a CDATA section is a different node type that getData reads.
   return first && first->type() == TiXmlNode::TEXT ? first->value() : "";
}

void SimXMLDocument::removeText()
{
   TiXmlElement* element = current();
   TiXmlNode* first = element ? element->firstChild() : nullptr;
   // Just one node is removed. If another text node followed it, that one becomes the first child
   // and the next getText returns it.
   if (first && first->type() == TiXmlNode::TEXT)
      element->deleteChild(first);
}

void SimXMLDocument::addData(const char* text)
{
   if (TiXmlElement* element = current())
      element->appendCopy(TiXmlData(text));
}

const char* SimXMLDocument::getData() const
{
   TiXmlElement* element = current();
   TiXmlNode* first = element ? element->firstChild() : nullptr;
   // As with getText, the section must be the first child; ordinary text in front of it hides it.
   return first && first->type() == TiXmlNode::DATA ? first->value() : "";
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// A text formatted into a 256-byte return buffer (cut to 255 characters).
const char* returnShort(const char* text)
{
   // The buffer comes from the console, so the result outlives this function, and a null text
   // becomes an empty string.
   char* buffer = Con::allocReturnBuffer(256);
   platformSprintf(buffer, 256, "%s", text ? text : "");
   return buffer;
}
} // namespace

ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "() Deletes every node; the error stays.") { object->reset(); }

ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "() Deletes every node; the error stays.") { object->reset(); }

// Script arguments begin at argv[2], so the counts 3, 3 stand for exactly one argument and 2, 2
// for none.
ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3, "(file) Loads and parses a file; 1 on success.")
{
   return object->loadFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3, "(file) Writes the document below the preferences folder.")
{
   return object->saveFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, parse, S32, 3, 3, "(text) Parses text into the emptied document; see getErrorDesc.")
{
   object->parse(argv[2]);
   // The result does not depend on the text; whether parsing failed shows in the error
   // description.
   return 1;
}

ConsoleMethod(SimXMLDocument, getErrorDesc, const char*, 2, 2, "() The description of the last error.")
{
   return returnShort(object->getErrorDesc());
}

ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "() Clears the document's error.") { object->clearError(); }

ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3, "(name) Pushes the first child element of that name.")
{
   return object->pushFirstChildElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3, "(index) Pushes the child element at that index.")
{
   return object->pushChildElement(platformAtoi(argv[2]));
}

ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3,
              "(name) Replaces the current element by its next sibling element of that name.")
{
   return object->nextSiblingElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, elementValue, const char*, 2, 2, "() The current element's name.")
{
   return returnShort(object->elementValue());
}

ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "() Makes the parent element current again.")
{
   object->popElement();
}

ConsoleMethod(SimXMLDocument, attribute, const char*, 3, 3, "(name) The current element's attribute value.")
{
   // An absent attribute and an empty one both give an empty string here; attributeExists tells
   // them apart.
   return returnShort(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3, "(name) The attribute value as a number.")
{
   const char* value = object->attribute(argv[2]);
   // attribute returns null for a missing name, so an empty string is converted in its place.
   return platformAtof(value ? value : "");
}

ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3, "(name) The attribute value as an integer.")
{
   const char* value = object->attribute(argv[2]);
   return platformAtoi(value ? value : "");
}

ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3, "(name) Whether the current element has the attribute.")
{
   return object->attribute(argv[2]) != nullptr;
}

ConsoleMethod(SimXMLDocument, firstAttribute, const char*, 2, 2,
              "() The name of the current element's first attribute.")
{
   // Unlike returnShort, this path does not cut the name to 255 characters.
   return Con::copyToReturnBuffer(object->firstAttribute());
}

ConsoleMethod(SimXMLDocument, lastAttribute, const char*, 2, 2, "() The name of the current element's last attribute.")
{
   return Con::copyToReturnBuffer(object->lastAttribute());
}

ConsoleMethod(SimXMLDocument, nextAttribute, const char*, 2, 2, "() The name of the next attribute.")
{
   return Con::copyToReturnBuffer(object->nextAttribute());
}

ConsoleMethod(SimXMLDocument, prevAttribute, const char*, 2, 2, "() The name of the previous attribute.")
{
   return Con::copyToReturnBuffer(object->prevAttribute());
}

ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4, "(name, value) Sets an attribute of the current element.")
{
   object->setAttribute(argv[2], argv[3]);
}

ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3,
              "(object) Writes the object's fields as Property children of the current element.")
{
   object->setObjectAttributes(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3, "(name) Appends a new element and makes it current.")
{
   object->pushNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3,
              "(name) Appends a new sibling of the current element and makes it current.")
{
   object->addNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2, "() Appends the XML declaration.") { object->addHeader(); }

ConsoleMethod(SimXMLDocument, addComment, void, 3, 3, "(text) Appends a comment to the document.")
{
   object->addComment(argv[2]);
}

ConsoleMethod(SimXMLDocument, readComment, const char*, 3, 3, "(index) The comment at that child index.")
{
   return Con::copyToReturnBuffer(object->readComment(platformAtoi(argv[2])));
}

ConsoleMethod(SimXMLDocument, addText, void, 3, 3, "(text) Appends text to the current element.")
{
   object->addText(argv[2]);
}

ConsoleMethod(SimXMLDocument, getText, const char*, 2, 2, "() The current element's leading text.")
{
   return Con::copyToReturnBuffer(object->getText());
}

ConsoleMethod(SimXMLDocument, removeText, void, 2, 2, "() Deletes the current element's leading text.")
{
   object->removeText();
}

ConsoleMethod(SimXMLDocument, addData, void, 3, 3, "(text) Appends a CDATA section to the current element.")
{
   object->addData(argv[2]);
}

ConsoleMethod(SimXMLDocument, getData, const char*, 2, 2, "() The current element's leading CDATA section.")
{
   return Con::copyToReturnBuffer(object->getData());
}
