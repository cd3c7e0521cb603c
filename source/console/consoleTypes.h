#pragma once
// Console types: converters between native storage and script text. Every
// type id is fixed here, in one table; a subsystem that owns a type registers
// its converter for that id when it is built.
#include "platform/types.h"

struct EnumTable
{
   struct Enums
   {
      S32 index;
      const char* label;
   };

   S32 size;
   const Enums* table;

   EnumTable(S32 count, const Enums* entries) : size(count), table(entries) {}
};

/// Every console type id, in their fixed order. Ids are observable (fields and
/// bound variables name them) and never depend on link order.
enum ConsoleTypeId : S32
{
   Typez2dBaseDatablockPtr = 0,
   Typez2dImageMapDatablockPtr,
   TypePoint2FVector,
   TypeAudioEnvironmentPtr,
   TypeAudioSampleEnvironmentPtr,
   TypeAudioDescriptionPtr,
   TypeAudioProfilePtr,
   TypeString,
   TypeCaseString,
   TypeFilename,
   TypeS8,
   TypeS32,
   TypeS32Vector,
   TypeF32,
   Typez2dVector,
   TypeF32Vector,
   TypeBool,
   TypeBoolVector,
   TypeEnum,
   TypeFlag,
   TypeColorF,
   TypeColorI,
   TypeSimObjectPtr,
   TypeRealSimObjectPtr,
   TypeSimObjectName,
   TypeGuiProfile,
   TypePoint2I,
   TypePoint2F,
   TypePoint3F,
   TypePoint4F,
   TypeRectI,
   TypeRectF,
   TypeMatrixPosition,
   TypeMatrixRotation,
   TypeBox3F,
   NumConsoleTypes
};

/// The type names of the table above, by id.
extern const char* const gConsoleTypeNames[NumConsoleTypes];

class ConsoleBaseType
{
 public:
   /// Registers the converter of one id of the table. A second converter for
   /// an id already taken is refused (the first registered is kept).
   ConsoleBaseType(S32 typeId, U32 size, const char* typeName);
   virtual ~ConsoleBaseType();

   ConsoleBaseType* getListNext() const { return mListNext; }
   S32 getTypeID() const { return mTypeID; }
   U32 getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
   void setInspectorFieldType(const char* name) { mInspectorFieldType = name; }
   bool isRegistered() const { return mRegistered; }

   virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
   virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablock() { return false; }
   virtual const char* prepData(const char* data, char* buffer, U32 bufferLen)
   {
      (void)buffer, (void)bufferLen;
      return data;
   }

   static ConsoleBaseType* getListHead();
   /// Checks the id table once the console starts (every converter registers
   /// itself at its fixed id when constructed); ids without a converter keep a
   /// placeholder that stores nothing.
   static void buildTypeTable();
   /// The type of an id; the placeholder for a reserved id; null outside the table.
   static ConsoleBaseType* getType(S32 typeId);
   static ConsoleBaseType* fromTypeId(S32 typeId) { return getType(typeId); }
   static S32 getTypeCount() { return NumConsoleTypes; }

 private:
   ConsoleBaseType* mListNext;
   S32 mTypeID;
   U32 mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType;
   bool mRegistered;
};

/// The converters of the datablock pointer types: set by name or id text to an
/// object of the class (or none, with a message), read back as the id text.
void consoleSetDatablockPointer(void* dptr, S32 argc, const char** argv, const char* className);
const char* consoleGetDatablockPointer(void* dptr);

/// Declares and defines one converter class bound to a fixed id.
#define ConsoleType(typeName, typeId, storageSize, className)                                                          \
   namespace                                                                                                           \
   {                                                                                                                   \
   class ConsoleType##typeName : public ConsoleBaseType                                                                \
   {                                                                                                                   \
    public:                                                                                                            \
      ConsoleType##typeName() : ConsoleBaseType(typeId, storageSize, #typeName) {}                                     \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;                  \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                                        \
      const char* getTypeClassName() override { return className; }                                                    \
   };                                                                                                                  \
   ConsoleType##typeName gConsoleType##typeName;                                                                       \
   }

#define ConsoleDatablockType(typeName, typeId, storageSize, className)                                                 \
   namespace                                                                                                           \
   {                                                                                                                   \
   class ConsoleType##typeName : public ConsoleBaseType                                                                \
   {                                                                                                                   \
    public:                                                                                                            \
      ConsoleType##typeName() : ConsoleBaseType(typeId, storageSize, #typeName) {}                                     \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;                  \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                                        \
      const char* getTypeClassName() override { return className; }                                                    \
      bool isDatablock() override { return true; }                                                                     \
   };                                                                                                                  \
   ConsoleType##typeName gConsoleType##typeName;                                                                       \
   }

#define ConsoleSetType(typeName)                                                                                       \
   void ConsoleType##typeName::setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag)
#define ConsoleGetType(typeName) const char* ConsoleType##typeName::getData(void* dptr, const EnumTable* tbl, U32 flag)
