/*
 * Checks how each console type turns script text into stored values and back. Nearly all of it
 * goes through Con::setTypedData and Con::getTypedData, which pick the type by its id; set1 and
 * get wrap them for the common case of one text and element 0. Rejected input is checked in two
 * ways, by what the storage holds afterwards and by the message the shared listener recorded.
 * Types that need files or objects ask global hooks, so tests that replace these hooks save them
 * first and put them back at the end.
 */
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "consoleTestEnvironment.h"
#include "core/tVector.h"
#include "platform/platform.h"

namespace
{
class ConsoleTypesTest : public ::testing::Test
{
 protected:
   // sawLine searches everything recorded so far, so a message left from an earlier test could
   // satisfy a later check.
   void SetUp() override { contest::clearLines(); }
};

void set1(S32 type, void* storage, const char* text, const EnumTable* table = nullptr, U32 flags = 0)
{
   const char* argv[] = {text};
   Con::setTypedData(type, storage, 0, 1, argv, table, flags);
}

// Returns a copy, so the result stays valid whatever the next read does with the console's own
// text.
std::string get(S32 type, void* storage, const EnumTable* table = nullptr, U32 flags = 0)
{
   return Con::getTypedData(type, storage, 0, table, flags);
}
} // namespace

TEST_F(ConsoleTypesTest, EveryIdKeepsItsFixedPlace)
{
   struct Expect
   {
      S32 id;
      const char* name;
      const char* className;
      U32 size;
      bool datablock;
   };
   // The ids are written as plain numbers so that a reordered type list fails here. Ids 2 to 6 are
   // not in the table. Class names need not be unique: ids 22 and 24 share "SimObjectPtr".
   const Expect table[] = {
       {0, "Typez2dBaseDatablockPtr", "z2dBaseDatablock", sizeof(void*), true},
       {1, "Typez2dImageMapDatablockPtr", "z2dImageMapDatablock", sizeof(void*), true},
       {7, "TypeString", "string", sizeof(void*), false},
       {8, "TypeCaseString", "caseString", sizeof(void*), false},
       {9, "TypeFilename", "filename", sizeof(void*), false},
       {10, "TypeS8", "char", 1, false},
       {11, "TypeS32", "int", 4, false},
       {12, "TypeS32Vector", "intList", sizeof(Vector<S32>), false},
       {13, "TypeF32", "float", 4, false},
       {14, "Typez2dVector", "vector", 8, false},
       {15, "TypeF32Vector", "floatList", sizeof(Vector<F32>), false},
       {16, "TypeBool", "bool", 1, false},
       {17, "TypeBoolVector", "boolList", sizeof(Vector<bool>), false},
       {18, "TypeEnum", "enumval", 4, false},
       {19, "TypeFlag", "flag", 4, false},
       {20, "TypeColorF", "ColorF", 16, false},
       {21, "TypeColorI", "ColorI", 4, false},
       {22, "TypeSimObjectPtr", "SimObjectPtr", sizeof(void*), false},
       {23, "TypeRealSimObjectPtr", "RealSimObjectPtr", sizeof(void*), false},
       {24, "TypeSimObjectName", "SimObjectPtr", sizeof(void*), false},
   };
   for (const Expect& e : table)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(e.id);
      ASSERT_NE(type, nullptr) << e.name;
      EXPECT_TRUE(type->isRegistered()) << e.name;
      EXPECT_EQ(type->getTypeID(), e.id);
      EXPECT_STREQ(type->getTypeName(), e.name);
      EXPECT_STREQ(gConsoleTypeNames[e.id], e.name);
      EXPECT_STREQ(type->getTypeClassName(), e.className);
      EXPECT_EQ(type->getTypeSize(), e.size) << e.name;
      EXPECT_EQ(type->isDatablock(), e.datablock) << e.name;
   }
   EXPECT_EQ(S32(TypeBox3F), 34);
   // NumConsoleTypes is one past the last id and -1 lies before the first. Both give null, while
   // each id between them has a type object, as the next test checks.
   EXPECT_EQ(ConsoleBaseType::getType(NumConsoleTypes), nullptr);
   EXPECT_EQ(ConsoleBaseType::getType(-1), nullptr);
}

TEST_F(ConsoleTypesTest, ReservedIdsKeepNothingUntilTheirOwnerRegisters)
{
   for (S32 id = 0; id < S32(NumConsoleTypes); id++)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(id);
      ASSERT_NE(type, nullptr);
      // Only ids without a registered type are of interest here. They still have an object, so
      // callers can use them without a null check.
      if (type->isRegistered())
         continue;
      // A recognisable pointer value that is only compared. If setting an unregistered type wrote
      // anything, the value would change.
      void* storage = reinterpret_cast<void*>(0x1234);
      set1(id, &storage, "whatever");
      EXPECT_EQ(storage, reinterpret_cast<void*>(0x1234));
      EXPECT_EQ(get(id, &storage), "");
   }
}

TEST_F(ConsoleTypesTest, StringsInternWithOrWithoutCase)
{
   // Puts the mixed spelling into the string table first. TypeString then finds this entry when
   // given small letters and reads back as "CtTypeMixed", while TypeCaseString keeps the spelling
   // it was given.
   StringTable_insert("CtTypeMixed");
   StringTableEntry value = nullptr;
   EXPECT_EQ(get(TypeString, &value), "");
   set1(TypeString, &value, "cttypemixed");
   EXPECT_EQ(get(TypeString, &value), "CtTypeMixed");
   set1(TypeCaseString, &value, "cttypemixed");
   EXPECT_EQ(get(TypeCaseString, &value), "cttypemixed");

   const char* two[] = {"a", "b"};
   Con::setTypedData(TypeString, &value, 0, 2, two);
   EXPECT_TRUE(contest::sawLine("(TypeString) Cannot set multiple args to a single string."));
   // The refused call must leave the earlier value in place, not store "a".
   EXPECT_EQ(get(TypeCaseString, &value), "cttypemixed");
}

TEST_F(ConsoleTypesTest, FilenamesExpandOrStayUnchanged)
{
   ConsolePlatformHooks saved = Con::platformHooks();
   // Stands in for the platform's path expansion: names starting with "!" fail, others get "game/"
   // in front. That makes both outcomes easy to tell apart.
   Con::platformHooks().expandFilename = [](char* buffer, U32 size, const char* name)
   {
      if (name[0] == '!')
         return false;
      platformSprintf(buffer, size, "game/%s", name);
      return true;
   };
   StringTableEntry value = nullptr;
   set1(TypeFilename, &value, "data/a.png");
   EXPECT_EQ(get(TypeFilename, &value), "game/data/a.png");
   set1(TypeFilename, &value, "!bad");
   // A name that cannot be expanded is reported, and the value set before it stays.
   EXPECT_EQ(get(TypeFilename, &value), "game/data/a.png");
   EXPECT_TRUE(contest::sawLine("(TypeFilename) illegal filename detected: !bad"));

   char buffer[64];
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeFilename);
   EXPECT_STREQ(type->prepData("x.cs", buffer, sizeof(buffer)), "game/x.cs");
   // When expansion fails, prepData gives back the text it was passed. TypeString does no
   // expansion at all, so its text comes back as it was.
   EXPECT_STREQ(type->prepData("!y", buffer, sizeof(buffer)), "!y");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeString)->prepData("x.cs", buffer, sizeof(buffer)), "x.cs");
   Con::platformHooks() = saved;
}

TEST_F(ConsoleTypesTest, NumbersReadAndWriteTheirTextForms)
{
   U8 byte = 0;
   set1(TypeS8, &byte, "-1");
   // The value is stored in one unsigned byte, so -1 wraps round to 255.
   EXPECT_EQ(get(TypeS8, &byte), "255");
   S32 integer = 0;
   // Reading stops at the first character that is not part of the number, so the letters are
   // dropped without an error.
   set1(TypeS32, &integer, "-17abc");
   EXPECT_EQ(get(TypeS32, &integer), "-17");
   F32 real = 0;
   // An eighth is exact in binary, so the text can be compared without rounding.
   set1(TypeF32, &real, "0.125");
   EXPECT_EQ(get(TypeF32, &real), "0.125");
   bool flag = false;
   set1(TypeBool, &flag, "TRUE");
   EXPECT_EQ(get(TypeBool, &flag), "1");
   // Text that amounts to zero counts as false, even when it is not written as a plain 0.
   set1(TypeBool, &flag, "0.0");
   EXPECT_EQ(get(TypeBool, &flag), "0");
}

TEST_F(ConsoleTypesTest, ElementIndexStepsByTheTypeSize)
{
   S32 values[3] = {0, 0, 0};
   const char* argv[] = {"9"};
   // The type multiplies the index by its size: element 2 of a 4-byte type lies 8 bytes in, which
   // is values[2].
   Con::setTypedData(TypeS32, values, 2, 1, argv);
   EXPECT_EQ(values[2], 9);
   EXPECT_STREQ(Con::getTypedData(TypeS32, values, 2), "9");
}

TEST_F(ConsoleTypesTest, NumberListsFromOneTextOrManyArguments)
{
   Vector<S32> ints;
   // A single text is read up to the first word that is not a number, so the 4 after "x" is lost.
   // Separate arguments are converted one by one, so below "x" becomes 0 and the list keeps its
   // length.
   set1(TypeS32Vector, &ints, "1 2 x 4");
   EXPECT_EQ(get(TypeS32Vector, &ints), "1 2");
   const char* two[] = {"7", "x"};
   Con::setTypedData(TypeS32Vector, &ints, 0, 2, two);
   EXPECT_EQ(get(TypeS32Vector, &ints), "7 0");
   // With no arguments the list ends up empty and the usage message is printed.
   Con::setTypedData(TypeS32Vector, &ints, 0, 0, nullptr);
   EXPECT_EQ(ints.size(), 0u);
   EXPECT_EQ(get(TypeS32Vector, &ints), "");
   EXPECT_TRUE(contest::sawLine("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\""));

   Vector<F32> floats;
   set1(TypeF32Vector, &floats, "0.5 -2 1e3");
   EXPECT_EQ(get(TypeF32Vector, &floats), "0.5 -2 1000");
}

TEST_F(ConsoleTypesTest, BoolListsOfAnyLengthReadBackWhole)
{
   Vector<bool> bools;
   // Any number other than zero is stored as true, so 5 reads back as 1.
   set1(TypeBoolVector, &bools, "1 0 5");
   EXPECT_EQ(get(TypeBoolVector, &bools), "1 0 1");
   const char* words[] = {"true", "false"};
   Con::setTypedData(TypeBoolVector, &bools, 0, 2, words);
   EXPECT_EQ(get(TypeBoolVector, &bools), "1 0");

   std::string many;
   std::string expected;
   // Builds 3000 entries in the pattern 1 0 0, which take 5999 characters to read back. That is
   // meant to outgrow a small fixed buffer.
   for (S32 i = 0; i < 3000; i++)
   {
      many += i % 3 ? "0 " : "1 ";
      expected += i % 3 ? "0 " : "1 ";
   }
   // The text read back has no blank at its end. The input keeps its own, which must not add a
   // 3001st element.
   expected.pop_back();
   set1(TypeBoolVector, &bools, many.c_str());
   EXPECT_EQ(bools.size(), 3000u);
   EXPECT_EQ(get(TypeBoolVector, &bools), expected);
}

TEST_F(ConsoleTypesTest, LongIntegerListsReadBackWhole)
{
   Vector<S32> ints;
   std::string many;
   // Each number takes 11 characters with its sign, so the whole list is 2000 * 11 + 1999 = 23999
   // characters long. The values stay within the range of S32.
   for (S32 i = 0; i < 2000; i++)
      many += std::to_string(-2000000000 + i) + " ";
   many.pop_back();
   set1(TypeS32Vector, &ints, many.c_str());
   EXPECT_EQ(get(TypeS32Vector, &ints), many);
}

TEST_F(ConsoleTypesTest, VectorsReadTwoWordsAndWriteLargeValuesWhole)
{
   F32 v[2] = {5, 5};
   // Blanks, tabs and newlines all separate words, and leading ones are skipped. The third word is
   // ignored.
   set1(Typez2dVector, v, "  1.5\t-2\n9");
   EXPECT_EQ(get(Typez2dVector, v), "1.500000 -2.000000");
   // One word is not enough for a vector, so both parts become zero. The 3 is not taken as x, and
   // the old values are not kept.
   set1(Typez2dVector, v, "3");
   EXPECT_EQ(get(Typez2dVector, v), "0.000000 0.000000");
   const char* two[] = {"1", "2"};
   Con::setTypedData(Typez2dVector, v, 0, 2, two);
   EXPECT_TRUE(contest::sawLine("(Typez2dVector) Wrong number of arguments: 2."));

   // Close to the largest F32. Written with six decimals, 3.0e38 has 39 digits before the point,
   // so the two values and the blank take 47 + 1 + 46 = 94 characters. A buffer sized for ordinary
   // numbers would cut them.
   v[0] = -3.0e38f;
   v[1] = 3.0e38f;
   std::string text = get(Typez2dVector, v);
   F32 back[2];
   set1(Typez2dVector, back, text.c_str());
   EXPECT_EQ(back[0], v[0]);
   EXPECT_EQ(back[1], v[1]);
   EXPECT_GT(text.size(), 80u);
}

TEST_F(ConsoleTypesTest, EnumsMatchLabelsIgnoringCase)
{
   // Two labels share the value 2. Reading takes the first match, so it gives "Right" and never
   // "Other".
   static const EnumTable::Enums entries[] = {{1, "Left"}, {2, "Right"}, {2, "Other"}};
   EnumTable table(3, entries);
   S32 value = 5;
   set1(TypeEnum, &value, "RIGHT", &table);
   EXPECT_EQ(value, 2);
   EXPECT_EQ(get(TypeEnum, &value, &table), "Right");
   set1(TypeEnum, &value, "nothing", &table);
   // An unknown label stores 0 rather than keeping the old value. No entry has the value 0, so it
   // reads back as an empty text.
   EXPECT_EQ(value, 0);
   EXPECT_EQ(get(TypeEnum, &value, &table), "");
   const char* two[] = {"Left", "Right"};
   Con::setTypedData(TypeEnum, &value, 0, 2, two, &table);
   // "Left" would have stored 1, so the 0 shows that neither argument was used.
   EXPECT_EQ(value, 0);
}

TEST_F(ConsoleTypesTest, FlagsSetAndClearTheirBits)
{
   S32 bits = 1;
   // The flags argument is the mask to change: 1 | 4 is 5, and clearing 4 gives 1 again. The bit
   // outside the mask has to survive both steps.
   set1(TypeFlag, &bits, "true", nullptr, 4);
   EXPECT_EQ(bits, 5);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 4), "true");
   set1(TypeFlag, &bits, "0", nullptr, 4);
   EXPECT_EQ(bits, 1);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 4), "false");
   // With no arguments the message is printed and the bit is set all the same: 1 | 8 is 9.
   Con::setTypedData(TypeFlag, &bits, 0, 0, nullptr, nullptr, 8);
   EXPECT_EQ(bits, 9);
   EXPECT_TRUE(contest::sawLine("flag must be true or false"));
}

TEST_F(ConsoleTypesTest, ColorsFromOneTextOrSeparateArguments)
{
   F32 color[4] = {9, 9, 9, 9};
   // Parts missing from a single text are filled in, blue with 0 and alpha with 1. The old 9s must
   // not show through.
   set1(TypeColorF, color, "1 0.5");
   EXPECT_EQ(get(TypeColorF, color), "1 0.5 0 1");
   set1(TypeColorF, color, "1 0.5 0.25 0.75");
   EXPECT_EQ(get(TypeColorF, color), "1 0.5 0.25 0.75");
   const char* three[] = {"0.1", "0.2", "0.3"};
   Con::setTypedData(TypeColorF, color, 0, 3, three);
   EXPECT_EQ(get(TypeColorF, color), "0.1 0.2 0.3 1");
   // Passes only the first two entries of the array. Two separate arguments are refused and the
   // colour stays as it was, unlike a single text with two words.
   Con::setTypedData(TypeColorF, color, 0, 2, three);
   EXPECT_EQ(get(TypeColorF, color), "0.1 0.2 0.3 1");
   EXPECT_TRUE(contest::sawLine("Color must be set as { r, g, b [,a] }"));

   U8 bytes[4] = {1, 1, 1, 1};
   const char* big[] = {"300", "20", "10"};
   Con::setTypedData(TypeColorI, bytes, 0, 3, big);
   // 300 does not fit a byte and keeps its low eight bits, 300 - 256 = 44. It is not limited to
   // 255. The missing alpha becomes 255, the byte form of full.
   EXPECT_EQ(get(TypeColorI, bytes), "44 20 10 255");
   set1(TypeColorI, bytes, "1 2 3 4");
   EXPECT_EQ(get(TypeColorI, bytes), "1 2 3 4");
   set1(TypeColorI, bytes, "5 6");
   EXPECT_EQ(get(TypeColorI, bytes), "5 6 0 255");
}

namespace
{
// Only the addresses of these integers matter. obj passes them off as objects, and the hooks below
// tell them apart by comparing pointers, so nothing may ever read through them.
int gNamed, gUnnamed, gDatablock;
// Long enough to show that an object's name is read back whole.
std::string gLongName(600, 'n');
SimObject* obj(int& storage) { return reinterpret_cast<SimObject*>(&storage); }

void installObjects()
{
   // The named object can be found by name or by id. The second one has an id only, and any other
   // text finds nothing.
   Con::simHooks().findObject = [](const char* text) -> SimObject*
   {
      if (!platformStrcmp(text, "named") || !platformStrcmp(text, "1"))
         return obj(gNamed);
      if (!platformStrcmp(text, "2"))
         return obj(gUnnamed);
      if (!platformStrcmp(text, "block"))
         return obj(gDatablock);
      return nullptr;
   };
   Con::simHooks().getId = [](SimObject* o) -> U32 { return o == obj(gNamed) ? 1 : o == obj(gUnnamed) ? 2 : 3; };
   Con::simHooks().getName = [](SimObject* o) -> StringTableEntry
   { return o == obj(gNamed) ? StringTable_insert(gLongName.c_str()) : nullptr; };
   // Just one pairing is a member, so a wrong object and a wrong class can be tested separately.
   Con::simHooks().isMemberOfClass = [](SimObject* o, const char* className)
   { return o == obj(gDatablock) && !platformStrcmp(className, "z2dBaseDatablock"); };
}
} // namespace

TEST_F(ConsoleTypesTest, ObjectPointersShowNamesOrIds)
{
   ConsoleSimHooks saved = Con::simHooks();
   installObjects();
   SimObject* ptr = nullptr;
   EXPECT_EQ(get(TypeSimObjectPtr, &ptr), "");
   set1(TypeSimObjectPtr, &ptr, "2");
   EXPECT_EQ(ptr, obj(gUnnamed));
   // An object without a name is shown by its id. TypeSimObjectName has no such fallback and gives
   // an empty text.
   EXPECT_EQ(get(TypeSimObjectPtr, &ptr), "2");
   EXPECT_EQ(get(TypeSimObjectName, &ptr), "");
   set1(TypeSimObjectName, &ptr, "1");
   EXPECT_EQ(get(TypeSimObjectName, &ptr), gLongName);
   EXPECT_EQ(get(TypeSimObjectPtr, &ptr), gLongName);
   // A name that finds no object clears the pointer instead of keeping the old one.
   set1(TypeSimObjectPtr, &ptr, "missing");
   EXPECT_EQ(ptr, nullptr);
   Con::simHooks() = saved;
}

TEST_F(ConsoleTypesTest, DatablockPointersKeepOnlyTheirClass)
{
   ConsoleSimHooks saved = Con::simHooks();
   installObjects();
   SimObject* ptr = obj(gNamed);
   set1(Typez2dBaseDatablockPtr, &ptr, "block");
   EXPECT_EQ(ptr, obj(gDatablock));
   // The datablock has no name, so its id 3 is shown.
   EXPECT_EQ(get(Typez2dBaseDatablockPtr, &ptr), "3");
   // The object exists but is of another class. It is refused with a message, and the pointer is
   // cleared rather than left on the earlier datablock.
   set1(Typez2dBaseDatablockPtr, &ptr, "named");
   EXPECT_EQ(ptr, nullptr);
   EXPECT_TRUE(contest::sawLine("Object 'named' is not a member of the 'z2dBaseDatablock' data block class"));
   set1(Typez2dImageMapDatablockPtr, &ptr, "block");
   EXPECT_TRUE(contest::sawLine("Object 'block' is not a member of the 'z2dImageMapDatablock' data block class"));

   // Points at a real target again, so that the null below can only come from the empty text. The
   // recorded lines are cleared because this case has to pass without a message.
   ptr = obj(gDatablock);
   contest::clearLines();
   set1(Typez2dBaseDatablockPtr, &ptr, "");
   EXPECT_EQ(ptr, nullptr);
   EXPECT_TRUE(contest::lines().empty());
   const char* two[] = {"a", "b"};
   Con::setTypedData(Typez2dBaseDatablockPtr, &ptr, 0, 2, two);
   EXPECT_TRUE(contest::sawLine("Cannot set multiple args to a single pointer."));
   EXPECT_EQ(get(Typez2dBaseDatablockPtr, &ptr), "");
   Con::simHooks() = saved;
}
