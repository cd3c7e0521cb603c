#pragma once
// XML documents for script: load, parse, walk with a stack of current
// elements and an attribute cursor, edit, and save below the preferences
// folder.
#include "core/tVector.h"
#include "sim/simObject.h"

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

class SimXMLDocument : public SimObject
{
 public:
   typedef SimObject Parent;

   SimXMLDocument();
   ~SimXMLDocument() override;

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;

   TiXmlDocument* getDocument() const { return mDocument; }

   /// Deletes every node, empties the stack and the attribute cursor (the
   /// document's error stays).
   void reset();
   bool loadFile(const char* fileName);
   bool saveFile(const char* fileName);
   void parse(const char* text);
   /// The error description; "No document" without a document.
   const char* getErrorDesc() const;
   void clearError();

   bool pushFirstChildElement(const char* name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char* name);
   void popElement();
   /// The current element's name; "" without one.
   const char* elementValue() const;
   U32 getStackDepth() const { return mElementStack.size(); }

   /// The attribute's value; null when absent or without a current element.
   const char* attribute(const char* name) const;
   const char* firstAttribute();
   const char* lastAttribute();
   const char* nextAttribute();
   const char* prevAttribute();
   void setAttribute(const char* name, const char* value);
   void setObjectAttributes(const char* objectName);

   void pushNewElement(const char* name);
   void addNewElement(const char* name);
   void addHeader();
   void addComment(const char* text);
   const char* readComment(S32 index);
   void addText(const char* text);
   const char* getText() const;
   void removeText();
   void addData(const char* text);
   const char* getData() const;

   DECLARE_CONOBJECT(SimXMLDocument);

 private:
   /// The top of the stack, or null (also when the stack is empty).
   TiXmlElement* current() const;
   /// Where new nodes go: the current element, or the document when the
   /// stack is empty; null when the top of the stack is null.
   TiXmlNode* parentNode() const;
   /// Pushes an element, refusing beyond the nesting the writer supports.
   bool pushElement(TiXmlElement* element);

   TiXmlDocument* mDocument = nullptr;
   Vector<TiXmlElement*> mElementStack;
   TiXmlAttribute* mCurrentAttribute = nullptr;
};
