/*
 * Tests the stack on which script values are joined, compared and collected as call arguments, and
 * the number formatting used with it. The current value sits on top; advance or push starts
 * another above it, and rewind, compare or popFrame bring the stack back down. After advance a
 * rewind joins the two values, after push it restores the lower one alone. Numbers stay numbers
 * until something asks for their text, and the last tests pin down how that text looks and how
 * floats become integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/interpreterFormat.h"
#include "console/stringStack.h"
#include "core/stringTable.h"

namespace
{
TEST(StringStackTest, JoinsValuesInPlace)
{
   StringStack stack;
   stack.setStringValue("abc");
   stack.advance();
   stack.setIntValue(-12);
   // The rewind drops the boundary left by advance, so "abc" and "-12" become one text of 6
   // characters.
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "abc-12");
   EXPECT_EQ(stack.getLength(), 6u);

   // The separator is added to the lower value before the new one starts: 6 characters, a space
   // and "1.5" make the length of 10 checked below.
   stack.advanceChar(' ');
   stack.setFloatValue(1.5);
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "abc-12 1.5");

   // A terminated advance keeps the first value as it was.
   stack.advance();
   stack.setStringValue("tail");
   stack.rewindTerminate();
   EXPECT_STREQ(stack.getStringValue(), "abc-12 1.5");
   EXPECT_EQ(stack.getLength(), 10u);
}

TEST(StringStackTest, ComparesIgnoringCase)
{
   StringStack stack;
   stack.setStringValue("Hello");
   stack.push();
   stack.setStringValue("hELLO");
   EXPECT_TRUE(stack.compare());
   // compare takes both operands off and leaves an empty value, so the next comparison starts
   // afresh.
   EXPECT_STREQ(stack.getStringValue(), "");
   stack.setStringValue("a");
   stack.push();
   // Only case is ignored; a trailing space still makes the texts differ.
   stack.setStringValue("a ");
   EXPECT_FALSE(stack.compare());
}

TEST(StringStackTest, FramesCollectTheirArgumentsAndRestoreTheValue)
{
   StringStack stack;
   // StringTable_insert needs the table, which another test in the same program may already have
   // created.
   if (!_StringTable)
      StringTable::create();
   stack.setStringValue("outer");
   stack.advance();
   stack.pushFrame();
   for (int i = 0; i < 25; i++)
   {
      stack.setIntValue(i);
      stack.push();
   }
   U32 argc;
   const char** argv;
   // The name fills argv[0] and the first 20 values follow, so 20 to 24 are dropped. Passing true
   // also pops the frame, which is why "outer" can be joined again below.
   stack.getArgcArgv(StringTable_insert("fn"), &argc, &argv, true);
   EXPECT_EQ(argc, 21u) << "at most 20 arguments";
   EXPECT_STREQ(argv[0], "fn");
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[20], "19");
   EXPECT_EQ(stack.getFrameCount(), 0u);
   stack.setStringValue("!");
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "outer!");
}

TEST(StringStackTest, NumbersBecomeTextOnlyWhenRead)
{
   StringStack stack;
   if (!_StringTable)
      StringTable::create();
   stack.setStringValue("below");
   stack.pushFrame();
   stack.setIntValue(-7);
   stack.push();
   stack.setFloatValue(1234567.0);
   stack.push();
   stack.setFloatValue(2.5);
   stack.push();
   F64 number;
   const char* text;
   EXPECT_EQ(stack.getArgCount(), 3u);
   // Argument indexes match argv, with the function name at 0, so index 1 is the first pushed
   // value although getArgCount leaves the name out.
   EXPECT_EQ(stack.getArg(1, number, text), StringStack::IntValue);
   EXPECT_EQ(number, -7);
   EXPECT_EQ(text, nullptr);

   U32 argc;
   const char** argv;
   // Without the fourth argument the frame stays, and the getArg and popFrame calls below rely on
   // that.
   stack.getArgcArgv(StringTable_insert("fn"), &argc, &argv);
   ASSERT_EQ(argc, 4u);
   EXPECT_STREQ(argv[1], "-7");
   EXPECT_STREQ(argv[2], "1.23457e+06");
   EXPECT_STREQ(argv[3], "2.5");
   EXPECT_EQ(stack.getArg(2, number, text), StringStack::TextValue) << "the text, once made, is the argument";

   // A float reads back as the value of its text; a rewind restores a number.
   stack.setFloatValue(1234567.0);
   // The text has six significant digits, "1.23457e+06", so the last digit of 1234567 is lost.
   // Read as an integer, the same text stops at the point and gives 1.
   EXPECT_EQ(stack.getFloatValue(), 1234570.0);
   EXPECT_EQ(stack.getIntValue(), 1);
   stack.setIntValue(42);
   stack.push();
   stack.setStringValue("x");
   stack.rewind();
   EXPECT_EQ(stack.getKind(), StringStack::IntValue);
   EXPECT_STREQ(stack.getStringValue(), "42");
   EXPECT_EQ(stack.getLength(), 2u);

   // Comparing makes both texts.
   stack.setIntValue(5);
   stack.push();
   stack.setStringValue("5");
   EXPECT_TRUE(stack.compare());
   stack.setFloatValue(0.5);
   stack.push();
   stack.setIntValue(0);
   EXPECT_FALSE(stack.compare());

   // The pop discards whatever was pushed since pushFrame and brings back the value that was on
   // top before it.
   stack.popFrame();
   EXPECT_STREQ(stack.getStringValue(), "below");
   stack.setIntValue(3);
   stack.pushFrame();
   stack.setStringValue("inner");
   stack.popFrame();
   EXPECT_STREQ(stack.getStringValue(), "3") << "a number below a frame comes back";
}

TEST(StringStackTest, GrowingKeepsValuesAndOldBuffersOfNativeCalls)
{
   StringStack stack;
   stack.pushFrame();
   stack.setStringValue("argument");
   stack.push();
   U32 argc;
   const char** argv;
   stack.getArgcArgv(nullptr, &argc, &argv);
   const char* held = argv[1];

   // Between enterNativeCall and leaveNativeCall, argv pointers stay readable even if the stack
   // moves to a larger buffer; held must not be used after the leave.
   stack.enterNativeCall();
   std::string big(100000, 'x');
   stack.setStringValue(big.c_str());
   EXPECT_EQ(stack.getLength(), 100000u);
   EXPECT_STREQ(held, "argument") << "the old buffer lives until the native call returns";
   // A value that lies in the buffer itself is copied even when the buffer grows.
   stack.advance();
   // After advance the top lies just behind the 100000 characters, so this pointer is their start,
   // inside the buffer that has to grow for the copy.
   stack.setStringValue(stack.getStringValue() - 100000);
   stack.rewind();
   EXPECT_EQ(stack.getLength(), 200000u);
   stack.leaveNativeCall();

   stack.popFrame();
   EXPECT_EQ(stack.getFrameCount(), 0u);
}

// With nothing pushed or framed, these calls leave the value alone and compare reports false.
TEST(StringStackTest, UnbalancedRewindsAreHarmless)
{
   StringStack stack;
   stack.setStringValue("x");
   stack.rewind();
   stack.rewindTerminate();
   EXPECT_FALSE(stack.compare());
   stack.popFrame();
   EXPECT_STREQ(stack.getStringValue(), "x");
}

TEST(StringStackTest, ReturnAndArgumentBuffers)
{
   StringStack stack;
   char* small = stack.getReturnBuffer(100);
   EXPECT_EQ(small, stack.getStringValue()) << "small results are built in place";
   char* large = stack.getReturnBuffer(5000);
   EXPECT_NE(large, stack.getStringValue());
   char* first = stack.getArgBuffer(32);
   char* second = stack.getArgBuffer(32);
   // The second buffer begins right behind the first, so two argument buffers can be filled side
   // by side.
   EXPECT_EQ(second, first + 32);
}

struct NumberText
{
   F64 value;
   const char* text;
};

TEST(InterpreterFormatTest, NumbersPrintAsPercentGAndPercentD)
{
   // %g keeps six significant digits: 999999 still fits, 1000000 switches to an exponent, and
   // 123456.5 loses its fraction.
   const NumberText cases[] = {{0, "0"},           {-0.0, "-0"},          {1, "1"},           {-1, "-1"},
                               {999999, "999999"}, {1000000, "1e+06"},    {-999999, "-999999"}, {0.5, "0.5"},
                               {1e-5, "1e-05"},    {123456.5, "123456"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}};
   for (const NumberText& c : cases)
   {
      char buffer[32];
      Interp::formatFloat(buffer, c.value);
      EXPECT_STREQ(buffer, c.text) << c.value;
   }
   char buffer[32];
   // The smallest value has no positive counterpart in 32 bits, so a formatter that simply negates
   // it would overflow.
   Interp::formatInt(buffer, S32_MIN);
   EXPECT_STREQ(buffer, "-2147483648");
   Interp::formatInt(buffer, S32_MAX);
   EXPECT_STREQ(buffer, "2147483647");
}

// A plain C++ cast is undefined for NaN and for values out of range. Here NaN gives 0 and the rest
// saturate: 1e19 lies above the 64-bit maximum of about 9.22e18, while 2147483647.5 merely
// truncates to S32_MAX.
TEST(InterpreterFormatTest, FloatToIntegerIsDefinedEverywhere)
{
   EXPECT_EQ(Interp::floatToInt(NAN), 0);
   EXPECT_EQ(Interp::floatToInt(INFINITY), INT64_MAX);
   EXPECT_EQ(Interp::floatToInt(-INFINITY), INT64_MIN);
   EXPECT_EQ(Interp::floatToInt(1e19), INT64_MAX);
   EXPECT_EQ(Interp::floatToInt(-2.9), -2);
   EXPECT_EQ(Interp::floatToInt32(3e9), S32_MAX);
   EXPECT_EQ(Interp::floatToInt32(-3e9), S32_MIN);
   EXPECT_EQ(Interp::floatToInt32(NAN), 0);
   EXPECT_EQ(Interp::floatToInt32(2147483647.5), S32_MAX);
}
} // namespace
