#pragma once
// A small XML tree: a document of elements with attributes, text, CDATA
// sections, comments, declarations and unrecognised tags. It is parsed from
// terminated text byte by byte (no encoding is interpreted) and written to a
// Stream with three-space indentation, CR LF line ends and every byte outside
// printable ASCII as a numeric character reference, so that any byte string
// survives a write and a read.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/types.h"

class Stream;
class TiXmlDocument;
class TiXmlElement;

class TiXmlBase
{
 public:
   enum ErrorCode
   {
      TIXML_NO_ERROR = 0,
      TIXML_ERROR,
      TIXML_ERROR_OPENING_FILE,
      TIXML_ERROR_OUT_OF_MEMORY,
      TIXML_ERROR_PARSING_ELEMENT,
      TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME,
      TIXML_ERROR_READING_ELEMENT_VALUE,
      TIXML_ERROR_READING_ATTRIBUTES,
      TIXML_ERROR_PARSING_EMPTY,
      TIXML_ERROR_READING_END_TAG,
      TIXML_ERROR_PARSING_UNKNOWN,
      TIXML_ERROR_PARSING_COMMENT,
      TIXML_ERROR_PARSING_CDATA,
      TIXML_ERROR_PARSING_DECLARATION,
      TIXML_ERROR_DOCUMENT_EMPTY,
      TIXML_ERROR_STRING_COUNT
   };

   /// Elements nested deeper than this are refused while parsing (the
   /// parser, the writer and clones recurse once per level).
   static constexpr S32 MaxDepth = 1000;

   virtual ~TiXmlBase() = default;

   static const char* errorDescription(S32 code);
};

class TiXmlNode : public TiXmlBase
{
 public:
   enum NodeType
   {
      DOCUMENT = 0,
      ELEMENT,
      COMMENT,
      UNKNOWN,
      TEXT,
      DATA,
      DECLARATION
   };

   ~TiXmlNode() override;
   TiXmlNode(const TiXmlNode&) = delete;
   TiXmlNode& operator=(const TiXmlNode&) = delete;

   /// Writes the node at an indentation depth (three spaces a level).
   virtual void print(Stream& stream, S32 depth) const = 0;
   /// Parses the node at p (depth is its element nesting); the position after
   /// it, or null on failure (the error goes to the node's document).
   virtual const char* parse(const char* p, S32 depth) = 0;
   /// A deep copy; null when memory runs out.
   virtual TiXmlNode* clone() const = 0;

   NodeType type() const { return NodeType(mType); }
   const char* value() const { return mValue.c_str(); }
   const std::string& valueString() const { return mValue; }
   void setValue(const char* text) { mValue = text ? text : ""; }
   void* userData() const { return mUserData; }
   void setUserData(void* data) { mUserData = data; }

   TiXmlNode* parent() const { return mParent; }
   TiXmlNode* firstChild() const { return mFirstChild; }
   TiXmlNode* lastChild() const { return mLastChild; }
   TiXmlNode* previousSibling() const { return mPrev; }
   TiXmlNode* nextSibling() const { return mNext; }

   /// Appends a node that has no parent as the last child; this node owns it.
   void adoptLastChild(TiXmlNode* node);
   /// Appends a clone of node; the clone, or null when cloning failed.
   TiXmlNode* appendCopy(const TiXmlNode& node);
   /// Unlinks and deletes a child; false (nothing changes) when it is not one.
   bool deleteChild(TiXmlNode* node);
   void deleteChildren();

   /// The first child whose value is name (any child for a null or empty name).
   TiXmlNode* firstChildNamed(const char* name) const;
   TiXmlNode* nextSiblingNamed(const char* name) const;
   TiXmlElement* firstElementNamed(const char* name) const;
   TiXmlElement* nextElementNamed(const char* name) const;
   TiXmlElement* firstElement() const { return firstElementNamed(nullptr); }
   TiXmlElement* nextElement() const { return nextElementNamed(nullptr); }

   /// The document above this node (itself for a document), or null.
   TiXmlDocument* document();

   TiXmlElement* toElement();
   TiXmlDocument* toDocument();

 protected:
   explicit TiXmlNode(NodeType type) : mType(type) {}

   /// Sets the error on the node's document; nothing without one.
   void raiseError(S32 code);
   /// The node that starts at p (after white space), its parent set to this
   /// node; null for anything but '<' or when memory runs out.
   TiXmlNode* identify(const char* p);
   /// Copies value and user word into a clone.
   void copyTo(TiXmlNode& target) const;
   /// Clones every child of this node into target; false when one failed.
   bool cloneChildrenTo(TiXmlNode& target) const;

   TiXmlNode* mParent = nullptr;
   S32 mType;
   TiXmlNode* mFirstChild = nullptr;
   TiXmlNode* mLastChild = nullptr;
   std::string mValue;
   TiXmlNode* mPrev = nullptr;
   TiXmlNode* mNext = nullptr;
   void* mUserData = nullptr;
};

class TiXmlAttribute : public TiXmlBase
{
 public:
   explicit TiXmlAttribute(TiXmlDocument* document = nullptr) : mDocument(document) {}

   const char* name() const { return mName.c_str(); }
   const char* value() const { return mValue.c_str(); }
   void setName(const char* text) { mName = text ? text : ""; }
   void setValue(const char* text) { mValue = text ? text : ""; }

   /// The next or previous attribute of its element; null past the ends.
   TiXmlAttribute* next() const { return mNext && !mNext->mSentinel ? mNext : nullptr; }
   TiXmlAttribute* previous() const { return mPrev && !mPrev->mSentinel ? mPrev : nullptr; }

   /// Parses name = value at p; the position after it, or null (error 7).
   const char* parse(const char* p);
   void print(std::string& out) const;

 private:
   friend class TiXmlElement;

   TiXmlDocument* mDocument;
   std::string mName;
   std::string mValue;
   TiXmlAttribute* mPrev = nullptr;
   TiXmlAttribute* mNext = nullptr;
   /// The element's own list head; walkers stop at it.
   bool mSentinel = false;
};

class TiXmlElement : public TiXmlNode
{
 public:
   explicit TiXmlElement(const char* name = "");
   ~TiXmlElement() override;

   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;

   /// The attribute's value ("" for an empty one), or null when absent.
   const char* attributeValue(const char* name) const;
   /// Replaces the value of the attribute of that name, or appends one.
   void putAttribute(const char* name, const char* value);
   TiXmlAttribute* firstAttribute() const { return mSentinel.next(); }
   TiXmlAttribute* lastAttribute() const { return mSentinel.previous(); }

 private:
   TiXmlAttribute* findAttribute(const char* name) const;
   void clearAttributes();
   /// Reads children up to "</"; null on failure.
   const char* readContent(const char* p, S32 depth);

   TiXmlAttribute mSentinel;
   U32 mAttributeCount = 0;
   /// Name index of elements with many attributes, so that parsing one stays
   /// linear in its length.
   std::unique_ptr<std::unordered_map<std::string_view, TiXmlAttribute*>> mAttributeIndex;
};

class TiXmlComment : public TiXmlNode
{
 public:
   TiXmlComment() : TiXmlNode(COMMENT) {}
   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;
};

class TiXmlUnknown : public TiXmlNode
{
 public:
   TiXmlUnknown() : TiXmlNode(UNKNOWN) {}
   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;
};

class TiXmlText : public TiXmlNode
{
 public:
   explicit TiXmlText(const char* text = "") : TiXmlNode(TEXT) { setValue(text); }
   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;
};

/// A CDATA section.
class TiXmlData : public TiXmlNode
{
 public:
   explicit TiXmlData(const char* text = "") : TiXmlNode(DATA) { setValue(text); }
   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;
};

class TiXmlDeclaration : public TiXmlNode
{
 public:
   TiXmlDeclaration(const char* version = "", const char* encoding = "", const char* standalone = "");
   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;

   const char* version() const { return mVersion.c_str(); }
   const char* encoding() const { return mEncoding.c_str(); }
   const char* standalone() const { return mStandalone.c_str(); }

 private:
   std::string mVersion;
   std::string mEncoding;
   std::string mStandalone;
};

class TiXmlDocument : public TiXmlNode
{
 public:
   TiXmlDocument() : TiXmlNode(DOCUMENT) {}

   void print(Stream& stream, S32 depth) const override;
   const char* parse(const char* p, S32 depth) override;
   TiXmlNode* clone() const override;

   /// Parses text and adds each top-level node found (nothing is cleared first).
   void parseText(const char* text) { parse(text, 0); }
   /// Reads and parses a file (not through the resource manager). False when
   /// it cannot be opened (no error is set) or when the error flag is set after
   /// parsing; an error left from before is not cleared.
   bool loadFromFile(const char* fileName);
   bool writeTo(Stream& stream) const;

   bool error() const { return mError; }
   S32 errorCode() const { return mErrorCode; }
   const char* errorDesc() const { return mErrorDesc.c_str(); }
   void setError(S32 code);
   void resetError();

 private:
   bool mError = false;
   S32 mErrorCode = TIXML_NO_ERROR;
   std::string mErrorDesc;
};
