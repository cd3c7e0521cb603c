// Prints the script interface as class declarations with documentation
// comments, one console line per output line, for a documentation generator
// to read from the console log.
#include <algorithm>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

namespace
{
/// Set between a group marker that opens a group and the one that closes it.
bool sGroupOpen = false;

/// Texts from usage and documentation strings are printed, never used as a format.
void line(const std::string& text) { Con::printMessage("%s", text.c_str()); }

// Gives the word printed where a return type stands. A kind outside the listed ones falls to the
// default, which printFunctionLines relies on: it passes the overload marker itself when the named
// entry cannot be found.
const char* returnWord(S32 kind)
{
   switch (kind)
   {
   case NamespaceEntry::ScriptFunctionType:
      return "Script";
   case NamespaceEntry::StringCallbackType:
      return "string";
   case NamespaceEntry::IntCallbackType:
      return "int";
   case NamespaceEntry::FloatCallbackType:
      return "float";
   case NamespaceEntry::VoidCallbackType:
      return "void";
   case NamespaceEntry::BoolCallbackType:
      return "bool";
   default:
      return "unknown_overload";
   }
}

// Limits a text to a number of bytes; a text of exactly limit bytes comes back whole.
std::string cut(const std::string& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

/// Splits a usage text into its argument list and the text after it; false
/// when it has no recognisable argument list.
bool splitUsage(const char* usage, StringTableEntry name, std::string& args, std::string& rest)
{
   const char* text = usage;
   while (*text == ' ' || *text == '\t')
      text++;
   // The usual form starts with the list: "(string) The length in bytes." gives the arguments
   // "string" and the rest " The length in bytes.", with its leading blank kept.
   if (*text == '(')
   {
      const char* close = platformStrchr(text, ')');
      if (!close)
      {
         // An opened list that never closes still counts as recognised, so the caller prints empty
         // parentheses and no documentation text.
         args.clear();
         rest.clear();
         return true;
      }
      args = cut(std::string(text + 1, close), 1023);
      rest = close + 1;
      return true;
   }
   // The other form names the function before its list, as in "obj.move(x, y) Moves it.".
   const char* open = platformStrchr(text, '(');
   const char* close = open ? platformStrchr(open, ')') : nullptr;
   if (!close)
      return false;
   // A parenthesis counts as an argument list only when a dot or the function's own name stands
   // before it. "Size (in bytes)" on a function called getArea has neither, so it is taken as
   // plain prose and the function returns false.
   const std::string before(text, open);
   const bool dotted = before.find('.') != std::string::npos;
   const bool named = name && name[0] && before.find(name) != std::string::npos;
   if (!dotted && !named)
      return false;
   args = cut(std::string(open + 1, close), 1023);
   rest = close + 1;
   return true;
}

/// "var a, var b" from a script function's code; empty when the code is not there.
std::string scriptParameters(const NamespaceEntry* entry)
{
   const CodeBlock* code = entry->mCode;
   const U32 ip = entry->mFunctionOffset;
   // The word at ip + 5 is read next, so the code must hold at least ip + 6 words. The sum is made
   // in 64 bits so that a large offset cannot wrap round and pass the test.
   if (!code || !code->code || U64(ip) + 6 > code->codeSize)
      return "";
   const U32 count = U32(code->code[ip + 5]);
   // The name words follow the count. With ip 10 and count 2 they are words 16 and 17, so the code
   // needs at least 18 words.
   if (U64(ip) + 6 + count > code->codeSize)
      return "";
   std::string out;
   for (U32 i = 0; i < count; i++)
   {
      // Each of these code words holds the address of a parameter name. The first character of the
      // name is dropped below and "var " is put in its place; a null or empty name is printed as
      // JUNK.
      const char* param = reinterpret_cast<const char*>(code->code[ip + 6 + i]);
      if (i)
         out += ", ";
      out += "var ";
      out += param && param[0] ? param + 1 : "JUNK";
   }
   return out;
}

void printDeclaration(const char* usage, S32 kind, StringTableEntry name)
{
   const std::string word = returnWord(kind);
   const char* text = usage ? usage : "";
   std::string args;
   std::string rest;
   if (splitUsage(text, name, args, rest))
   {
      // The documentation goes out before the declaration it belongs to. A rest that starts with
      // ';' is left out.
      if (!rest.empty() && rest[0] != ';')
         line("   /*! " + rest + " */");
      line("   virtual " + word + " " + (name ? name : "") + "(" + args + ") {}");
      return;
   }
   // Without a recognised argument list the whole usage text becomes the documentation and the
   // declaration gets empty parentheses.
   if (text[0] && text[0] != ';')
      line("   /*! " + std::string(text) + " */");
   line("   virtual " + word + " " + (name ? name : "") + "() {}");
}

// Opens a documentation group inside one comment block: the name, the optional usage text and the
// "@{" that printGroupClosing later matches with "@}". Every call needs its closing counterpart,
// or the declarations that follow stay in the group.
void printGroupOpening(const char* groupName, const char* usage)
{
   line("");
   line(std::string("   /*! @name ") + (groupName ? groupName : ""));
   if (usage && usage[0])
   {
      line("   ");
      line(std::string("   ") + usage);
   }
   line("   @{ */");
}

void printGroupClosing()
{
   line("   /// @}");
   line("");
}

void printFunctionLines(Namespace* ns, bool scripts, bool engine)
{
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
   {
      const S32 kind = entry->mType;
      // The scripts flag governs script functions and the engine flag governs everything else,
      // markers included. With engine off, group markers are skipped before they can flip
      // sGroupOpen.
      if (kind == NamespaceEntry::ScriptFunctionType ? !scripts : !engine)
         continue;
      // The range test relies on the enumeration's order: script functions come first, the bool
      // callback last, and the other callable kinds lie between them.
      if (kind >= NamespaceEntry::ScriptFunctionType && kind <= NamespaceEntry::BoolCallbackType)
      {
         printDeclaration(entry->mUsage, kind, entry->mFunctionName);
         continue;
      }
      if (kind == NamespaceEntry::OverloadMarker)
      {
         // Printed as the entry it names, which this namespace may not have.
         StringTableEntry target = entry->cb.mGroupName ? StringTable_insert(entry->cb.mGroupName) : nullptr;
         // The walk does not stop at a match, so the last matching entry in the list decides the
         // return type. Markers are passed over by the type test.
         NamespaceEntry* named = nullptr;
         for (NamespaceEntry* walk = ns->mEntryList; walk && target; walk = walk->mNext)
            if (walk->mFunctionName == target && walk->mType >= NamespaceEntry::ScriptFunctionType)
               named = walk;
         printDeclaration(entry->mUsage, named ? named->mType : NamespaceEntry::OverloadMarker, target);
         continue;
      }
      if (kind == NamespaceEntry::GroupMarker)
      {
         // One marker kind serves for both ends of a group, and the flag tells which end this is.
         // Because the flag outlives the call, a namespace's markers must come in pairs; a lone
         // one would make the next namespace's first marker print as a closing.
         if (!sGroupOpen)
            printGroupOpening(entry->cb.mGroupName, entry->mUsage);
         else
            printGroupClosing();
         sGroupOpen = !sGroupOpen;
         continue;
      }
      if (entry->mCode && entry->mFunctionOffset)
      {
         // Only script code can leave such an entry: it is declared as script.
         line(std::string("   ") + returnWord(NamespaceEntry::ScriptFunctionType) + " " +
              (entry->mFunctionName ? entry->mFunctionName : "") + "(" + scriptParameters(entry) + ") {}");
         continue;
      }
      line("   // got an unknown thing?? " + std::to_string(kind));
   }
}

void printClassHeader(const char* usage, const char* className, const char* parentName, bool stub)
{
   if (stub)
   {
      line("/// Stub class");
      line("/// ");
      line("/// @note This is a stub class to ensure a proper class hierarchy. No ");
      line("///       information was available for this class.");
   }
   if (usage && usage[0])
   {
      line("/*!");
      // Lines documenting script fields are printed with the fields instead.
      std::string keyword;
      const char* walk = usage;
      while (*walk)
      {
         const char* end = platformStrchr(walk, '\n');
         std::string text = end ? std::string(walk, end) : std::string(walk);
         // The step past a last line without a newline uses the line's full length, so it has to
         // come before the text is cut.
         walk = end ? end + 1 : walk + text.size();
         text = cut(text, 2047);
         const size_t marker = text.find_first_of("@\\");
         // The keyword stays in force until a line brings another marker, so the continuation
         // lines of a field entry are left out too. Of "@field int x", "more text" and "@brief
         // Moves", only the third is printed.
         if (marker != std::string::npos)
            keyword = text.substr(marker + 1, 5);
         if (keyword != "field")
            line(text);
      }
      line(" */");
   }
   if (!className && !parentName)
   {
      line("namespace Global {");
      return;
   }
   if (parentName)
      line(std::string("class  ") + (className ? className : "") + " : public " + parentName + " {");
   else
      line(std::string("class  ") + (className ? className : "") + " {");
   line("  public:");
}

void printFieldLines(const AbstractClassRep* rep)
{
   if (!rep)
      return;
   // Fields have separate types for the start and the end of a group, so the groups here are
   // printed without touching sGroupOpen.
   for (const AbstractClassRep::Field& field : rep->mFieldList)
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
      {
         printGroupOpening(field.pGroupname, field.pFieldDocs);
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType)
      {
         printGroupClosing();
         continue;
      }
      line("   /*!");
      if (field.pFieldDocs && field.pFieldDocs[0])
      {
         line(std::string("   ") + field.pFieldDocs);
         line("   ");
      }
      const bool deprecated = field.type == AbstractClassRep::DeprecatedFieldType;
      if (deprecated)
         line("   @deprecated This member is deprecated, which means that its value is always undefined.");
      line("    */");
      // A deprecated field carries a marker where its type would be, so no console type is looked
      // up for it and this word is printed instead.
      const char* typeName = "deprecated";
      if (!deprecated)
      {
         ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
         typeName = type && type->getTypeClassName() ? type->getTypeClassName() : "<unknown>";
      }
      line(std::string("   ") + typeName + " " + field.pFieldname + ";");
   }
}

/// The "@field type name description" entries of a namespace's usage text.
void printScriptFields(const char* usage)
{
   if (!usage)
      return;
   const std::string text = usage;
   size_t at = 0;
   for (;;)
   {
      // npos is the largest size_t value, so the minimum picks the nearer marker, picks the only
      // one present, or stays npos when neither form is left.
      const size_t marker = std::min(text.find("@field", at), text.find("\\field", at));
      if (marker == std::string::npos)
         return;
      // The declaration runs from after the marker and its separator up to
      // the second blank.
      size_t pos = marker + 7;
      size_t end = pos;
      S32 blanks = 0;
      bool complete = false;
      // In "@field int count The number", pos is at "int" and the blank after "count" is the
      // second, so the declaration is "int count". A newline or 255 characters before the second
      // blank leave the entry incomplete.
      while (end < text.size() && end - pos < 255 && text[end] != '\n')
      {
         if (text[end] == ' ' && ++blanks == 2)
         {
            complete = true;
            break;
         }
         end++;
      }
      // An incomplete entry is skipped by resuming just after its marker word, which guarantees
      // progress and still finds a later entry.
      if (!complete || pos > text.size())
      {
         at = marker + 6;
         continue;
      }
      const std::string declaration = text.substr(pos, end - pos);
      // The description runs to the next '@' or backslash of whatever command, and may span lines.
      // The search resumes at that character, not after it, so a directly following field entry is
      // found.
      size_t descEnd = text.find_first_of("@\\", end);
      if (descEnd == std::string::npos)
         descEnd = text.size();
      const std::string description = cut(text.substr(end, descEnd - end), 1023);
      line("   /*!");
      line("   " + description);
      line("    */");
      line("   " + declaration + ";");
      at = descEnd;
   }
}

// With script false, this asks for an entry that is not a script function; group and overload
// markers count as such.
bool hasEntryOfKind(Namespace* ns, bool script)
{
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if ((entry->mType == NamespaceEntry::ScriptFunctionType) == script)
         return true;
   return false;
}

/// Every namespace outside packages, each after its parents.
std::vector<Namespace*> orderedNamespaces()
{
   std::vector<Namespace*> order;
   std::vector<Namespace*> chain;
   for (Namespace* ns = Namespace::first(); ns; ns = ns->mNext)
   {
      if (ns->mPackage)
         continue;
      chain.clear();
      // Climbs from the namespace towards its root. The climb ends at a namespace already in the
      // order, whose parents were placed earlier, or at one met in this same climb, so a circular
      // parent chain cannot loop for ever.
      for (Namespace* walk = ns; walk; walk = walk->mParent)
      {
         if (std::find(order.begin(), order.end(), walk) != order.end())
            break;
         if (std::find(chain.begin(), chain.end(), walk) != chain.end())
            break;
         chain.push_back(walk);
      }
      // The chain runs from child to parent, so it is added backwards: C, B, A becomes A, B, C.
      // Packages are climbed through but not listed.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
         if (!(*it)->mPackage)
            order.push_back(*it);
   }
   return order;
}

// An argument left out counts as true, so a call without arguments prints both script and engine
// entries.
bool argFlag(S32 argc, const char** argv, S32 index) { return argc > index ? platformAtob(argv[index]) : true; }
} // namespace

ConsoleFunction(dumpConsoleClasses, void, 1, 3,
                "([includeScript, [includeEngine]]) Prints every console class as a documented declaration.")
{
   const bool scripts = argFlag(argc, argv, 1);
   const bool engine = argFlag(argc, argv, 2);
   Namespace::trashCache();
   for (Namespace* ns : orderedNamespaces())
   {
      if (!ns->mName)
         continue;
      // A namespace is dropped when a kind is switched off and it has no entry of the other kind.
      // With both kinds on nothing is dropped here, so empty namespaces can still become stubs
      // below.
      if ((!scripts && !hasEntryOfKind(ns, false)) || (!engine && !hasEntryOfKind(ns, true)))
         continue;
      const char* parentName = ns->mParent ? ns->mParent->mName : nullptr;
      if (ns->mEntryList || ns->mClassRep)
      {
         printClassHeader(ns->mUsage, ns->mName, parentName, false);
         printFunctionLines(ns, scripts, engine);
         if (engine)
            printFieldLines(ns->mClassRep);
         // Script fields exist only as text in the usage string, which printClassHeader left out
         // of the class comment, so they are printed here as members.
         if (scripts)
            printScriptFields(ns->mUsage);
         line("};");
         line("");
      }
      else if (ns->mParent)
      {
         printClassHeader(nullptr, ns->mName, parentName, true);
         line("};");
         line("");
      }
   }
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 3,
                "([includeScript, [includeEngine]]) Prints every global console function as a documented declaration.")
{
   const bool scripts = argFlag(argc, argv, 1);
   const bool engine = argFlag(argc, argv, 2);
   line("namespace Global {");
   // The parents of the global namespace are walked as well, and all their functions land in the
   // one Global block.
   for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
      printFunctionLines(ns, scripts, engine);
   line("};");
   line("");
}
