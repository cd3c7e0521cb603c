// The XML tree: ownership and linking of nodes, look-ups, attributes, clones
// and document errors.
#include <cstring>
#include <new>

#include "persistence/tiXml.h"

namespace
{
// Indexed by ErrorCode, so the strings must stay in the order of the enum: code 7,
// TIXML_ERROR_READING_ATTRIBUTES, gives "Error reading Attributes." A code added without its
// string would leave a null pointer at the end of the table.
const char* const sErrorDescriptions[TiXmlBase::TIXML_ERROR_STRING_COUNT] = {
    "No error",
    "Error",
    "Failed to open file",
    "Memory allocation failed.",
    "Error parsing Element.",
    "Failed to read Element name",
    "Error reading Element value.",
    "Error reading Attributes.",
    "Error: empty tag.",
    "Error reading end tag.",
    "Error parsing Unknown.",
    "Error parsing Comment.",
    "Error parsing CDATA.",
    "Error parsing Declaration.",
    "Error document empty.",
};

// A null or empty name is a wildcard. Otherwise the whole value has to match, including upper and
// lower case.
bool nameMatches(const TiXmlNode* node, const char* name) { return !name || !name[0] || node->valueString() == name; }

/// Elements with more attributes than this get a name index.
constexpr U32 AttributeIndexThreshold = 16;
} // namespace

const char* TiXmlBase::errorDescription(S32 code)
{
   // Codes outside the table give an empty string, so callers never receive null.
   return code >= 0 && code < TIXML_ERROR_STRING_COUNT ? sErrorDescriptions[code] : "";
}

//------------------------------------------------------------------------------
// Nodes

TiXmlNode::~TiXmlNode() { deleteChildren(); }

void TiXmlNode::adoptLastChild(TiXmlNode* node)
{
   // Every link of the node is overwritten without a look at its old value, which is why it must
   // not still hang in another parent's chain.
   node->mParent = this;
   node->mPrev = mLastChild;
   node->mNext = nullptr;
   // Without a last child the list was empty, and the node becomes the first child as well as the
   // last.
   if (mLastChild)
      mLastChild->mNext = node;
   else
      mFirstChild = node;
   mLastChild = node;
}

TiXmlNode* TiXmlNode::appendCopy(const TiXmlNode& node)
{
   // The clone is finished before it is linked, so a failure leaves this node unchanged, and even
   // a node from this same tree can be copied into it.
   TiXmlNode* copy = node.clone();
   if (!copy)
      return nullptr;
   adoptLastChild(copy);
   return copy;
}

bool TiXmlNode::deleteChild(TiXmlNode* node)
{
   // The parent pointer proves membership without a search through the children.
   if (!node || node->mParent != this)
      return false;
   // At either end of the list there is no neighbour to relink, so the parent's first or last
   // pointer moves instead. Removing a sole child sets both to null.
   if (node->mPrev)
      node->mPrev->mNext = node->mNext;
   else
      mFirstChild = node->mNext;
   if (node->mNext)
      node->mNext->mPrev = node->mPrev;
   else
      mLastChild = node->mPrev;
   node->mParent = nullptr;
   // The node's destructor takes its whole subtree along, so pointers to any descendant become
   // invalid too.
   delete node;
   return true;
}

void TiXmlNode::deleteChildren()
{
   // The subtree is flattened into one pending chain and each node is deleted
   // once it has no children left, so deleting a deep tree never recurses.
   TiXmlNode* pending = mFirstChild;
   // The list is detached first, so this node already counts as childless while the chain is being
   // worked off.
   mFirstChild = mLastChild = nullptr;
   while (pending)
   {
      TiXmlNode* node = pending;
      pending = node->mNext;
      if (node->mFirstChild)
      {
         // The children are spliced in ahead of the remaining chain. For a with children b and c,
         // followed by d: c is linked to d, pending becomes b, a is deleted, and then b, c and d
         // follow.
         node->mLastChild->mNext = pending;
         pending = node->mFirstChild;
         // Deleting the node runs deleteChildren again from its destructor; with these pointers
         // null that call finds nothing and returns at once.
         node->mFirstChild = node->mLastChild = nullptr;
      }
      // A spliced node still points at a parent that has already been deleted, so the pointer is
      // cleared and never followed.
      node->mParent = nullptr;
      delete node;
   }
}

TiXmlNode* TiXmlNode::firstChildNamed(const char* name) const
{
   for (TiXmlNode* child = mFirstChild; child; child = child->mNext)
      if (nameMatches(child, name))
         return child;
   return nullptr;
}

TiXmlNode* TiXmlNode::nextSiblingNamed(const char* name) const
{
   for (TiXmlNode* sibling = mNext; sibling; sibling = sibling->mNext)
      if (nameMatches(sibling, name))
         return sibling;
   return nullptr;
}

TiXmlElement* TiXmlNode::firstElementNamed(const char* name) const
{
   // Comments, text and other kinds are skipped even if their value equals the name, and the type
   // check is what makes the cast valid.
   for (TiXmlNode* child = mFirstChild; child; child = child->mNext)
      if (child->mType == ELEMENT && nameMatches(child, name))
         return static_cast<TiXmlElement*>(child);
   return nullptr;
}

TiXmlElement* TiXmlNode::nextElementNamed(const char* name) const
{
   for (TiXmlNode* sibling = mNext; sibling; sibling = sibling->mNext)
      if (sibling->mType == ELEMENT && nameMatches(sibling, name))
         return static_cast<TiXmlElement*>(sibling);
   return nullptr;
}

TiXmlDocument* TiXmlNode::document()
{
   // The search starts at this node, so a document finds itself. A tree not yet attached to a
   // document gives null.
   for (TiXmlNode* node = this; node; node = node->mParent)
      if (node->mType == DOCUMENT)
         return static_cast<TiXmlDocument*>(node);
   return nullptr;
}

TiXmlElement* TiXmlNode::toElement() { return mType == ELEMENT ? static_cast<TiXmlElement*>(this) : nullptr; }

TiXmlDocument* TiXmlNode::toDocument() { return mType == DOCUMENT ? static_cast<TiXmlDocument*>(this) : nullptr; }

void TiXmlNode::raiseError(S32 code)
{
   // Errors in a detached tree are dropped, since there is no document to hold them.
   if (TiXmlDocument* doc = document())
      doc->setError(code);
}

void TiXmlNode::copyTo(TiXmlNode& target) const
{
   // Links are not copied, so the target keeps its own place in a tree. The user pointer is shared
   // with the clone, not duplicated.
   target.mValue = mValue;
   target.mUserData = mUserData;
}

bool TiXmlNode::cloneChildrenTo(TiXmlNode& target) const
{
   // appendCopy clones each child, which in turn clones its own children, so the recursion goes as
   // deep as the tree. On failure the target keeps the children copied so far, and the caller has
   // to delete it.
   for (const TiXmlNode* child = mFirstChild; child; child = child->mNext)
      if (!target.appendCopy(*child))
         return false;
   return true;
}

//------------------------------------------------------------------------------
// Elements and attributes

TiXmlElement::TiXmlElement(const char* name) : TiXmlNode(ELEMENT)
{
   setValue(name);
   mSentinel.mSentinel = true;
   // The attributes form a ring through the sentinel. An empty ring points at itself, so linking
   // an attribute needs no null checks.
   mSentinel.mNext = mSentinel.mPrev = &mSentinel;
}

// Attributes are not child nodes, so the base destructor would not free them.
TiXmlElement::~TiXmlElement() { clearAttributes(); }

void TiXmlElement::clearAttributes()
{
   TiXmlAttribute* walk = mSentinel.mNext;
   while (walk != &mSentinel)
   {
      // The link is read before the attribute that holds it is deleted.
      TiXmlAttribute* next = walk->mNext;
      delete walk;
      walk = next;
   }
   mSentinel.mNext = mSentinel.mPrev = &mSentinel;
   mAttributeCount = 0;
   // The index keys refer to name strings inside the deleted attributes, so the index cannot
   // outlive them.
   mAttributeIndex.reset();
}

TiXmlAttribute* TiXmlElement::findAttribute(const char* name) const
{
   // The name must not be null here; both callers turn null into an empty string. Once the index
   // exists it holds every attribute, so a miss there is final.
   if (mAttributeIndex)
   {
      auto found = mAttributeIndex->find(std::string_view(name));
      return found == mAttributeIndex->end() ? nullptr : found->second;
   }
   for (TiXmlAttribute* walk = mSentinel.mNext; walk != &mSentinel; walk = walk->mNext)
      if (walk->mName == name)
         return walk;
   return nullptr;
}

const char* TiXmlElement::attributeValue(const char* name) const
{
   const TiXmlAttribute* attribute = findAttribute(name ? name : "");
   return attribute ? attribute->value() : nullptr;
}

void TiXmlElement::putAttribute(const char* name, const char* value)
{
   if (!name)
      name = "";
   // Only the value changes, so the order of attributes and the name index stay valid.
   if (TiXmlAttribute* existing = findAttribute(name))
   {
      existing->setValue(value);
      return;
   }
   auto* attribute = new (std::nothrow) TiXmlAttribute(document());
   if (!attribute)
   {
      raiseError(TIXML_ERROR_OUT_OF_MEMORY);
      return;
   }
   attribute->setName(name);
   attribute->setValue(value);
   // Linking just before the sentinel makes the attribute the last one, which preserves the order
   // of insertion.
   attribute->mPrev = mSentinel.mPrev;
   attribute->mNext = &mSentinel;
   mSentinel.mPrev->mNext = attribute;
   mSentinel.mPrev = attribute;
   mAttributeCount++;

   // The look-up above ruled out a duplicate, so the name is new to the index. Up to 16 attributes
   // are searched linearly; the 17th makes the count exceed the threshold and builds the index.
   if (mAttributeIndex)
      mAttributeIndex->emplace(attribute->mName, attribute);
   else if (mAttributeCount > AttributeIndexThreshold)
   {
      // Attribute objects never move and their names never change once
      // linked, so the index can refer to the names in place.
      mAttributeIndex = std::make_unique<std::unordered_map<std::string_view, TiXmlAttribute*>>();
      // The new attribute is already linked, so this walk picks it up together with the older
      // ones.
      for (TiXmlAttribute* walk = mSentinel.mNext; walk != &mSentinel; walk = walk->mNext)
         mAttributeIndex->emplace(walk->mName, walk);
   }
}

TiXmlNode* TiXmlElement::clone() const
{
   auto* copy = new (std::nothrow) TiXmlElement();
   if (!copy)
      return nullptr;
   copyTo(*copy);
   // Adding the attributes one by one keeps their order and gives a copy with more than 16 of them
   // its own index, whose keys refer to the copy's names.
   for (const TiXmlAttribute* walk = firstAttribute(); walk; walk = walk->next())
      copy->putAttribute(walk->name(), walk->value());
   if (!cloneChildrenTo(*copy))
   {
      // Deleting the partial copy also frees the attributes and children it already received.
      delete copy;
      return nullptr;
   }
   return copy;
}

//------------------------------------------------------------------------------
// The other node kinds

TiXmlNode* TiXmlComment::clone() const
{
   // Only the value and the user pointer are carried over; children are not cloned for this kind
   // of node. A failed allocation yields null instead of an exception.
   auto* copy = new (std::nothrow) TiXmlComment();
   if (copy)
      copyTo(*copy);
   return copy;
}

TiXmlNode* TiXmlUnknown::clone() const
{
   auto* copy = new (std::nothrow) TiXmlUnknown();
   if (copy)
      copyTo(*copy);
   return copy;
}

TiXmlNode* TiXmlText::clone() const
{
   auto* copy = new (std::nothrow) TiXmlText();
   if (copy)
      copyTo(*copy);
   return copy;
}

TiXmlNode* TiXmlData::clone() const
{
   auto* copy = new (std::nothrow) TiXmlData();
   if (copy)
      copyTo(*copy);
   return copy;
}

TiXmlDeclaration::TiXmlDeclaration(const char* version, const char* encoding, const char* standalone)
    : TiXmlNode(DECLARATION), mVersion(version ? version : ""), mEncoding(encoding ? encoding : ""),
      mStandalone(standalone ? standalone : "")
{
}

TiXmlNode* TiXmlDeclaration::clone() const
{
   // The three strings go through the constructor because copyTo knows nothing of them.
   auto* copy = new (std::nothrow) TiXmlDeclaration(version(), encoding(), standalone());
   if (copy)
      copyTo(*copy);
   return copy;
}

TiXmlNode* TiXmlDocument::clone() const
{
   auto* copy = new (std::nothrow) TiXmlDocument();
   if (!copy)
      return nullptr;
   copyTo(*copy);
   // The error state is copied too, so a clone of a document that failed to parse reports the same
   // error.
   copy->mError = mError;
   copy->mErrorCode = mErrorCode;
   copy->mErrorDesc = mErrorDesc;
   if (!cloneChildrenTo(*copy))
   {
      delete copy;
      return nullptr;
   }
   return copy;
}

void TiXmlDocument::setError(S32 code)
{
   mError = true;
   // A later error replaces an earlier one, so the description is that of the last error raised.
   mErrorCode = code;
   mErrorDesc = errorDescription(code);
}

void TiXmlDocument::resetError()
{
   // The nodes are left alone; this is the counterpart of deleteChildren, which leaves the error.
   mError = false;
   mErrorCode = TIXML_NO_ERROR;
   mErrorDesc.clear();
}
