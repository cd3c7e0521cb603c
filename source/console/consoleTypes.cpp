// The console type registry and the core console types.
#include "console/consoleTypes.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "math/mPoint.h"
#include "platform/platform.h"

// Indexed by type id, so the order must match the ids in consoleTypes.h. A new id needs its name
// at the same position, or buildTypeTable reports converters under the wrong name.
const char* const gConsoleTypeNames[NumConsoleTypes] = {
    "Typez2dBaseDatablockPtr",
    "Typez2dImageMapDatablockPtr",
    "TypePoint2FVector",
    "TypeAudioEnvironmentPtr",
    "TypeAudioSampleEnvironmentPtr",
    "TypeAudioDescriptionPtr",
    "TypeAudioProfilePtr",
    "TypeString",
    "TypeCaseString",
    "TypeFilename",
    "TypeS8",
    "TypeS32",
    "TypeS32Vector",
    "TypeF32",
    "Typez2dVector",
    "TypeF32Vector",
    "TypeBool",
    "TypeBoolVector",
    "TypeEnum",
    "TypeFlag",
    "TypeColorF",
    "TypeColorI",
    "TypeSimObjectPtr",
    "TypeRealSimObjectPtr",
    "TypeSimObjectName",
    "TypeGuiProfile",
    "TypePoint2I",
    "TypePoint2F",
    "TypePoint3F",
    "TypePoint4F",
    "TypeRectI",
    "TypeRectF",
    "TypeMatrixPosition",
    "TypeMatrixRotation",
    "TypeBox3F",
};

namespace
{
// Both live in zero-initialised static storage, so registration from any
// static constructor finds them ready.
ConsoleBaseType* sTypeListHead;
ConsoleBaseType* sTypeTable[NumConsoleTypes];
// A clash is noted here during static construction and printed later by buildTypeTable.
bool sTypeConflict[NumConsoleTypes];

/// Stands in for an id whose converter is not registered: it keeps nothing.
class ReservedConsoleType : public ConsoleBaseType
{
 public:
   // The id -1 makes the base constructor return early, so the placeholder does not enter the
   // table or the list.
   ReservedConsoleType() : ConsoleBaseType(-1, 0, "") {}
   void setData(void*, S32, const char**, const EnumTable*, U32) override {}
   const char* getData(void*, const EnumTable*, U32) override { return ""; }
   const char* getTypeClassName() override { return ""; }
};
} // namespace

ConsoleBaseType::ConsoleBaseType(S32 typeId, U32 size, const char* typeName)
    : mListNext(nullptr), mTypeID(typeId), mTypeSize(size), mTypeName(typeName), mInspectorFieldType(nullptr),
      mRegistered(false)
{
   // An id out of range leaves the converter unregistered: mRegistered stays false and neither the
   // table nor the list knows it.
   if (typeId < 0 || typeId >= NumConsoleTypes)
      return;
   // The first converter constructed for an id keeps the slot. A later one is marked as a conflict
   // and stays out of the list as well.
   if (sTypeTable[typeId])
   {
      sTypeConflict[typeId] = true;
      return;
   }
   sTypeTable[typeId] = this;
   mRegistered = true;
   mListNext = sTypeListHead;
   sTypeListHead = this;
}

ConsoleBaseType::~ConsoleBaseType()
{
   // The slot is cleared only by the converter that holds it, so destroying one that lost a
   // conflict does not remove the winner.
   if (mRegistered && mTypeID >= 0 && mTypeID < NumConsoleTypes && sTypeTable[mTypeID] == this)
      sTypeTable[mTypeID] = nullptr;
}

ConsoleBaseType* ConsoleBaseType::getListHead() { return sTypeListHead; }

// Only reports: it changes neither table nor list. It has to run after static construction, since
// converters registered later would go unchecked. Ids without a converter are passed over
// silently.
void ConsoleBaseType::buildTypeTable()
{
   for (S32 id = 0; id < NumConsoleTypes; id++)
   {
      ConsoleBaseType* type = sTypeTable[id];
      if (type && platformStrcmp(type->mTypeName, gConsoleTypeNames[id]) != 0)
         Con::printError("Console type %s registered under the id of %s.", type->mTypeName, gConsoleTypeNames[id]);
      if (sTypeConflict[id])
         Con::printError("Console type %s has more than one converter.", gConsoleTypeNames[id]);
   }
}

// Returns null just for ids out of range, which includes the negative field markers. A valid id
// without a converter gives the shared placeholder, so fields of that type read as empty and
// ignore writes.
ConsoleBaseType* ConsoleBaseType::getType(S32 typeId)
{
   static ReservedConsoleType reserved;
   if (typeId < 0 || typeId >= NumConsoleTypes)
      return nullptr;
   return sTypeTable[typeId] ? sTypeTable[typeId] : &reserved;
}

//------------------------------------------------------------------------------

namespace
{
/// Joins the elements' texts with blanks into one return buffer.
template <class T, class Fn> const char* joinElements(const Vector<T>& vec, Fn format)
{
   // The text grows with the vector; the fixed buffer holds one element at a time. The longest
   // element here is a Point2F: each number needs at most 44 characters with "%.3f" (sign, 39
   // digits, point, 3 decimals), so 89 with the blank, which fits in 128.
   std::string text;
   char piece[128];
   for (U32 i = 0; i < vec.size(); i++)
   {
      format(piece, U32(sizeof(piece)), vec[i]);
      if (i)
         text += ' ';
      text += piece;
   }
   // The local string dies on return, so the result is copied out. An empty vector gives an empty
   // text.
   return Con::copyToReturnBuffer(text.c_str());
}

/// Reads numbers from one text: from the current position, then past the next blank.
template <class T> void readNumberList(Vector<T>& vec, const char* text, const char* format)
{
   // The format must match T ("%d" for S32, "%g" for F32), because sscanf writes through the
   // address without knowing its type.
   const char* end = text + platformStrlen(text);
   const char* values = text;
   T value;
   // Reading ends at the first piece that is no number, and what was read so far is kept: "1 x 3"
   // gives just 1. A blank is the only separator looked for, so "1,2" also gives just 1.
   while (values < end && platformSscanf(values, format, &value) == 1)
   {
      vec.push_back(value);
      const char* next = platformStrchr(values, ' ');
      if (!next || next >= end)
         break;
      values = next + 1;
   }
}

StringTableEntry* asEntry(void* dptr) { return static_cast<StringTableEntry*>(dptr); }

const char* entryText(void* dptr)
{
   // An unset field holds null; it is read as an empty text.
   StringTableEntry value = *asEntry(dptr);
   return value ? value : "";
}

// Reads words index and index + 1 of a text as two floats; fewer words give zero.
void readVector2Words(const char* text, F32 out[2])
{
   // Zeroed first because a text with fewer than two words leaves the function early: "5" gives 0
   // 0, not 5 0. In "3 4 5" the third word is ignored.
   out[0] = out[1] = 0;
   const char* words[2] = {nullptr, nullptr};
   U32 found = 0;
   const char* walk = text;
   while (*walk && found < 2)
   {
      while (*walk == ' ' || *walk == '\t' || *walk == '\n')
         walk++;
      if (!*walk)
         break;
      words[found++] = walk;
      while (*walk && *walk != ' ' && *walk != '\t' && *walk != '\n')
         walk++;
   }
   if (found < 2)
      return;
   // The words are not cut apart: words[0] points at the rest of the whole text, and the
   // conversion has to stop by itself after the leading number.
   out[0] = platformAtof(words[0]);
   out[1] = platformAtof(words[1]);
}

//------------------------------------------------------------------------------
// Object pointers (through the object manager's seam)

SimObject* findObject(const char* text)
{
   // Hooks may be unset. Without findObject each lookup gives null, just as for an unknown object.
   ConsoleSimHooks& sim = Con::simHooks();
   return sim.findObject ? sim.findObject(text) : nullptr;
}

const char* objectIdText(SimObject* object)
{
   // A null object, or a missing getId hook, reads as an empty text, which
   // consoleSetDatablockPointer in turn takes as null.
   ConsoleSimHooks& sim = Con::simHooks();
   if (!object || !sim.getId)
      return "";
   return Con::formatToReturnBuffer("%u", sim.getId(object));
}
} // namespace

void consoleSetDatablockPointer(void* dptr, S32 argc, const char** argv, const char* className)
{
   SimObject** slot = static_cast<SimObject**>(dptr);
   // A wrong number of arguments keeps the old pointer; the failures further down replace it with
   // null.
   if (argc != 1)
   {
      Con::printMessage("Cannot set multiple args to a single pointer.");
      return;
   }
   // An empty text is the regular way to clear the pointer, so no message is printed.
   if (!argv[0][0])
   {
      *slot = nullptr;
      return;
   }
   SimObject* object = findObject(argv[0]);
   ConsoleSimHooks& sim = Con::simHooks();
   // The slot gets the object only if the class check succeeds. An unknown object, one of another
   // class or a missing isMemberOfClass hook all end in null with the same message.
   if (object && sim.isMemberOfClass && sim.isMemberOfClass(object, className))
   {
      *slot = object;
      return;
   }
   *slot = nullptr;
   Con::printMessage("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

const char* consoleGetDatablockPointer(void* dptr) { return objectIdText(*static_cast<SimObject**>(dptr)); }

ConsoleDatablockType(Typez2dBaseDatablockPtr, Typez2dBaseDatablockPtr, sizeof(SimObject*), "z2dBaseDatablock")
    ConsoleSetType(Typez2dBaseDatablockPtr)
{
   (void)tbl, (void)flag;
   consoleSetDatablockPointer(dptr, argc, argv, "z2dBaseDatablock");
}
ConsoleGetType(Typez2dBaseDatablockPtr)
{
   (void)tbl, (void)flag;
   return objectIdText(*static_cast<SimObject**>(dptr));
}

ConsoleDatablockType(Typez2dImageMapDatablockPtr, Typez2dImageMapDatablockPtr, sizeof(SimObject*),
                     "z2dImageMapDatablock") ConsoleSetType(Typez2dImageMapDatablockPtr)
{
   (void)tbl, (void)flag;
   consoleSetDatablockPointer(dptr, argc, argv, "z2dImageMapDatablock");
}
ConsoleGetType(Typez2dImageMapDatablockPtr)
{
   (void)tbl, (void)flag;
   return objectIdText(*static_cast<SimObject**>(dptr));
}

ConsoleType(TypePoint2FVector, TypePoint2FVector, sizeof(Vector<Point2F>), "point2FList")
    ConsoleSetType(TypePoint2FVector)
{
   (void)tbl, (void)flag;
   Vector<Point2F>* vec = static_cast<Vector<Point2F>*>(dptr);
   if (argc == 1)
   {
      // Cleared inside the branches, so a call without arguments keeps the old points, unlike the
      // number lists below, which clear first.
      vec->clear();
      const char* values = argv[0];
      Point2F point;
      // For "1 2 3 4" the first pass stores (1, 2) and moves to "3 4", the second stores (3, 4)
      // and finds no second blank. In "1 2 3" the leftover 3 does not make a pair and is dropped.
      while (platformSscanf(values, "%g %g", &point.x, &point.y) == 2)
      {
         vec->push_back(point);
         // Each pair takes two blanks: the one inside it and the one after it.
         const char* next = platformStrchr(values, ' ');
         next = next ? platformStrchr(next + 1, ' ') : nullptr;
         if (!next)
            break;
         values = next + 1;
      }
   }
   else if (argc > 1)
   {
      vec->clear();
      // Two arguments make one point. With five, the loop stops after the second pair and the last
      // argument is ignored.
      for (S32 i = 0; i + 1 < argc; i += 2)
         vec->push_back(Point2F(platformAtof(argv[i]), platformAtof(argv[i + 1])));
   }
   else
      Con::printMessage("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}
ConsoleGetType(TypePoint2FVector)
{
   (void)tbl, (void)flag;
   // Three decimals are written, so setting a field from its own text rounds the values: 0.12345
   // comes back as 0.123.
   return joinElements(*static_cast<Vector<Point2F>*>(dptr), [](char* out, U32 size, const Point2F& p)
                       { platformSprintf(out, size, "%.3f %.3f", double(p.x), double(p.y)); });
}

//------------------------------------------------------------------------------
// Strings

ConsoleType(TypeString, TypeString, sizeof(StringTableEntry), "string") ConsoleSetType(TypeString)
{
   (void)tbl, (void)flag;
   // The field holds a string table pointer rather than its own copy, so argv may change
   // afterwards.
   if (argc == 1)
      *asEntry(dptr) = StringTable_insert(argv[0]);
   else
      Con::printMessage("(TypeString) Cannot set multiple args to a single string.");
}
ConsoleGetType(TypeString)
{
   (void)tbl, (void)flag;
   return entryText(dptr);
}

ConsoleType(TypeCaseString, TypeCaseString, sizeof(StringTableEntry), "caseString") ConsoleSetType(TypeCaseString)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *asEntry(dptr) = StringTable_insert(argv[0], true);
   else
      Con::printMessage("(TypeCaseString) Cannot set multiple args to a single string.");
}
ConsoleGetType(TypeCaseString)
{
   (void)tbl, (void)flag;
   return entryText(dptr);
}

namespace
{
// Written out as a class because it overrides prepData as well, to expand the path before the
// value is stored.
class ConsoleTypeTypeFilename : public ConsoleBaseType
{
 public:
   ConsoleTypeTypeFilename() : ConsoleBaseType(TypeFilename, sizeof(StringTableEntry), "TypeFilename") {}
   void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::printMessage("(TypeFilename) Cannot set multiple args to a single filename.");
         return;
      }
      char buffer[1024];
      // The expansion is done in a local buffer first, so an illegal name leaves the field at its
      // old value.
      if (Con::expandFilename(buffer, sizeof(buffer), argv[0]))
         *asEntry(dptr) = StringTable_insert(buffer);
      else
         Con::printWarning("(TypeFilename) illegal filename detected: %s", argv[0]);
   }
   const char* getData(void* dptr, const EnumTable*, U32) override { return entryText(dptr); }
   const char* getTypeClassName() override { return "filename"; }
   // The result is either the caller's buffer or, on failure, the data pointer itself. Callers
   // must use the returned pointer and keep data alive as long as they need it.
   const char* prepData(const char* data, char* buffer, U32 bufferLen) override
   {
      if (Con::expandFilename(buffer, bufferLen, data))
         return buffer;
      Con::printWarning("(TypeFilename) illegal filename detected: %s", data);
      return data;
   }
};
// Constructing this static object is what registers the converter.
ConsoleTypeTypeFilename gConsoleTypeTypeFilename;
} // namespace

//------------------------------------------------------------------------------
// Numbers

ConsoleType(TypeS8, TypeS8, sizeof(U8), "char") ConsoleSetType(TypeS8)
{
   (void)tbl, (void)flag;
   // Kept as an unsigned byte without a range check: "300" is stored as 44, and "-1" reads back as
   // 255.
   if (argc == 1)
      *static_cast<U8*>(dptr) = U8(platformAtoi(argv[0]));
   else
      Con::printMessage("(TypeU8) Cannot set multiple args to a single S32.");
}
ConsoleGetType(TypeS8)
{
   (void)tbl, (void)flag;
   return Con::formatToReturnBuffer("%d", S32(*static_cast<U8*>(dptr)));
}

ConsoleType(TypeS32, TypeS32, sizeof(S32), "int") ConsoleSetType(TypeS32)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *static_cast<S32*>(dptr) = platformAtoi(argv[0]);
   else
      Con::printMessage("(TypeS32) Cannot set multiple args to a single S32.");
}
ConsoleGetType(TypeS32)
{
   (void)tbl, (void)flag;
   return Con::formatToReturnBuffer("%d", *static_cast<S32*>(dptr));
}

ConsoleType(TypeS32Vector, TypeS32Vector, sizeof(Vector<S32>), "intList") ConsoleSetType(TypeS32Vector)
{
   (void)tbl, (void)flag;
   Vector<S32>* vec = static_cast<Vector<S32>*>(dptr);
   // Cleared before the arguments are counted, so a call with none empties the vector and prints
   // the message.
   vec->clear();
   if (argc == 1)
      readNumberList(*vec, argv[0], "%d");
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(platformAtoi(argv[i]));
   else
      Con::printMessage("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}
ConsoleGetType(TypeS32Vector)
{
   (void)tbl, (void)flag;
   return joinElements(*static_cast<Vector<S32>*>(dptr),
                       [](char* out, U32 size, S32 value) { platformSprintf(out, size, "%d", value); });
}

ConsoleType(TypeF32, TypeF32, sizeof(F32), "float") ConsoleSetType(TypeF32)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *static_cast<F32*>(dptr) = platformAtof(argv[0]);
   else
      Con::printMessage("(TypeF32) Cannot set multiple args to a single F32.");
}
ConsoleGetType(TypeF32)
{
   (void)tbl, (void)flag;
   // "%g" writes six significant digits, so 1234567 reads as 1.23457e+06, and setting the field
   // from that text stores the rounded number.
   return Con::formatToReturnBuffer("%g", double(*static_cast<F32*>(dptr)));
}

ConsoleType(Typez2dVector, Typez2dVector, 2 * sizeof(F32), "vector") ConsoleSetType(Typez2dVector)
{
   (void)tbl, (void)flag;
   // Writes two adjacent floats at dptr, so the member needs its x and y next to each other. A
   // text with fewer than two words sets both to zero.
   if (argc == 1)
      readVector2Words(argv[0], static_cast<F32*>(dptr));
   else
      Con::printMessage("(Typez2dVector) Wrong number of arguments: %i.", argc);
}
ConsoleGetType(Typez2dVector)
{
   (void)tbl, (void)flag;
   // Sized to the text: "%f" of a large float runs to dozens of digits.
   const F32* value = static_cast<const F32*>(dptr);
   return Con::formatToReturnBuffer("%f %f", double(value[0]), double(value[1]));
}

ConsoleType(TypeF32Vector, TypeF32Vector, sizeof(Vector<F32>), "floatList") ConsoleSetType(TypeF32Vector)
{
   (void)tbl, (void)flag;
   Vector<F32>* vec = static_cast<Vector<F32>*>(dptr);
   vec->clear();
   if (argc == 1)
      readNumberList(*vec, argv[0], "%g");
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(platformAtof(argv[i]));
   else
      Con::printMessage("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}
ConsoleGetType(TypeF32Vector)
{
   (void)tbl, (void)flag;
   return joinElements(*static_cast<Vector<F32>*>(dptr),
                       [](char* out, U32 size, F32 value) { platformSprintf(out, size, "%g", double(value)); });
}

//------------------------------------------------------------------------------
// Bools, enums and flags

ConsoleType(TypeBool, TypeBool, sizeof(bool), "bool") ConsoleSetType(TypeBool)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *static_cast<bool*>(dptr) = platformAtob(argv[0]);
   else
      Con::printMessage("(TypeBool) Cannot set multiple args to a single bool.");
}
ConsoleGetType(TypeBool)
{
   (void)tbl, (void)flag;
   // String literals live for the whole run, so no return buffer is needed.
   return *static_cast<bool*>(dptr) ? "1" : "0";
}

ConsoleType(TypeBoolVector, TypeBoolVector, sizeof(Vector<bool>), "boolList") ConsoleSetType(TypeBoolVector)
{
   (void)tbl, (void)flag;
   Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
   vec->clear();
   if (argc == 1)
   {
      // scanf has no conversion for bool, so the numbers are read as S32 first: "1 0 2" gives
      // true, false, true. Words such as "true" end the list in this form, while separate
      // arguments go through platformAtob.
      Vector<S32> numbers;
      readNumberList(numbers, argv[0], "%d");
      for (S32 value : numbers)
         vec->push_back(value != 0);
   }
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         vec->push_back(platformAtob(argv[i]));
   else
      Con::printMessage("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}
ConsoleGetType(TypeBoolVector)
{
   (void)tbl, (void)flag;
   // One "1" or "0" per element: sized to the vector, however long.
   Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
   U32 count = vec->size();
   // Each element takes a digit and a blank, and the last blank becomes the terminator. Three
   // elements need 6 bytes, with the zero at index 5; an empty vector needs 1 byte for the zero
   // alone.
   char* buffer = Con::allocReturnBuffer(count ? count * 2 : 1);
   for (U32 i = 0; i < count; i++)
   {
      U8 raw;
      // Copied as a byte because reading a bool whose memory holds something other than 0 or 1 is
      // undefined; any byte but 1 prints as 0. This needs a Vector<bool> that stores real bools,
      // not packed bits as std::vector does.
      platformMemcpy(&raw, &(*vec)[i], 1);
      buffer[i * 2] = raw == 1 ? '1' : '0';
      buffer[i * 2 + 1] = ' ';
   }
   buffer[count ? count * 2 - 1 : 0] = 0;
   return buffer;
}

ConsoleType(TypeEnum, TypeEnum, sizeof(S32), "enumval") ConsoleSetType(TypeEnum)
{
   (void)flag;
   // Unlike the other converters, this one ignores a wrong number of arguments without a message.
   if (argc != 1)
      return;
   // Stored when the label is unknown or there is no table, so a misspelt label replaces the old
   // value with 0, whether or not the table has an entry for 0.
   S32 value = 0;
   if (tbl)
      for (S32 i = 0; i < tbl->size; i++)
         if (!platformStricmp(argv[0], tbl->table[i].label))
         {
            // Labels are compared without regard to case, and the first match wins.
            value = tbl->table[i].index;
            break;
         }
   *static_cast<S32*>(dptr) = value;
}
ConsoleGetType(TypeEnum)
{
   (void)flag;
   // Searches by value, and the first entry wins. If two labels share a value, setting the second
   // reads back as the first; a value without a label reads as an empty text.
   S32 value = *static_cast<S32*>(dptr);
   if (tbl)
      for (S32 i = 0; i < tbl->size; i++)
         if (tbl->table[i].index == value)
            return tbl->table[i].label;
   return "";
}

ConsoleType(TypeFlag, TypeFlag, sizeof(S32), "flag") ConsoleSetType(TypeFlag)
{
   (void)tbl;
   S32* value = static_cast<S32*>(dptr);
   bool on = true;
   if (argc == 1)
      on = platformAtob(argv[0]);
   else
      Con::printMessage("flag must be true or false");
   // Several flag fields can share one S32, each with its own mask, so the other bits must
   // survive. From 5, setting mask 2 gives 7, while clearing mask 4 gives 1.
   if (on)
      *value |= S32(flag);
   else
      *value &= ~S32(flag);
}
ConsoleGetType(TypeFlag)
{
   (void)tbl;
   // With a mask of several bits, one set bit is enough to read as true.
   return (*static_cast<S32*>(dptr) & S32(flag)) ? "true" : "false";
}

//------------------------------------------------------------------------------
// Colours

ConsoleType(TypeColorF, TypeColorF, 4 * sizeof(F32), "ColorF") ConsoleSetType(TypeColorF)
{
   (void)tbl, (void)flag;
   F32* color = static_cast<F32*>(dptr);
   if (argc == 1)
   {
      // scanf leaves the variables it does not reach untouched, so missing parts keep these
      // defaults: "0.5" gives 0.5 0 0 1.
      F32 r = 0, g = 0, b = 0, a = 1;
      S32 read = platformSscanf(argv[0], "%g %g %g %g", &r, &g, &b, &a);
      color[0] = r;
      color[1] = g;
      color[2] = b;
      color[3] = read == 4 ? a : 1.0f;
   }
   else if (argc == 3 || argc == 4)
   {
      // Two arguments, or more than four, fall through to the message and leave the colour
      // unchanged.
      for (S32 i = 0; i < 3; i++)
         color[i] = platformAtof(argv[i]);
      color[3] = argc == 4 ? platformAtof(argv[3]) : 1.0f;
   }
   else
      Con::printMessage("Color must be set as { r, g, b [,a] }");
}
ConsoleGetType(TypeColorF)
{
   (void)tbl, (void)flag;
   const F32* color = static_cast<const F32*>(dptr);
   return Con::formatToReturnBuffer("%g %g %g %g", double(color[0]), double(color[1]), double(color[2]), double(color[3]));
}

ConsoleType(TypeColorI, TypeColorI, 4 * sizeof(U8), "ColorI") ConsoleSetType(TypeColorI)
{
   (void)tbl, (void)flag;
   U8* color = static_cast<U8*>(dptr);
   if (argc == 1)
   {
      S32 r = 0, g = 0, b = 0, a = 255;
      S32 read = platformSscanf(argv[0], "%d %d %d %d", &r, &g, &b, &a);
      // The cast keeps the low 8 bits rather than clamping: 256 becomes 0 and -1 becomes 255.
      color[0] = U8(r);
      color[1] = U8(g);
      color[2] = U8(b);
      // Alpha is taken from the text only when all four numbers were read; otherwise the colour is
      // opaque.
      color[3] = read == 4 ? U8(a) : 255;
   }
   else if (argc == 3 || argc == 4)
   {
      for (S32 i = 0; i < 3; i++)
         color[i] = U8(platformAtoi(argv[i]));
      color[3] = argc == 4 ? U8(platformAtoi(argv[3])) : 255;
   }
   else
      Con::printMessage("Color must be set as { r, g, b [,a] }");
}
ConsoleGetType(TypeColorI)
{
   (void)tbl, (void)flag;
   const U8* color = static_cast<const U8*>(dptr);
   // The bytes are promoted to int when passed as variable arguments, so "%d" fits them.
   return Con::formatToReturnBuffer("%d %d %d %d", color[0], color[1], color[2], color[3]);
}

//------------------------------------------------------------------------------
// Object references (through the object manager's seam)

ConsoleType(TypeSimObjectPtr, TypeSimObjectPtr, sizeof(SimObject*), "SimObjectPtr") ConsoleSetType(TypeSimObjectPtr)
{
   (void)tbl, (void)flag;
   // An unknown object is stored as null without a message, and no class is checked, unlike the
   // data block pointers above.
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = findObject(argv[0]);
   else
      Con::printMessage("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}
ConsoleGetType(TypeSimObjectPtr)
{
   (void)tbl, (void)flag;
   SimObject* object = *static_cast<SimObject**>(dptr);
   ConsoleSimHooks& sim = Con::simHooks();
   StringTableEntry name = object && sim.getName ? sim.getName(object) : nullptr;
   // Objects without a name fall back to their id, so the text still identifies them. The name is
   // returned as the hook gave it, without a copy.
   if (name && name[0])
      return name;
   return objectIdText(object);
}

// Sets exactly as TypeSimObjectPtr does but reads differently: an object without a name gives an
// empty text instead of its id.
ConsoleType(TypeSimObjectName, TypeSimObjectName, sizeof(SimObject*), "SimObjectPtr") ConsoleSetType(TypeSimObjectName)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = findObject(argv[0]);
   else
      Con::printMessage("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}
ConsoleGetType(TypeSimObjectName)
{
   (void)tbl, (void)flag;
   SimObject* object = *static_cast<SimObject**>(dptr);
   ConsoleSimHooks& sim = Con::simHooks();
   StringTableEntry name = object && sim.getName ? sim.getName(object) : nullptr;
   // The whole name, however long.
   return Con::copyToReturnBuffer(name ? name : "");
}
