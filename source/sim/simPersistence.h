#pragma once
// Objects as binary object streams: class name, object name, the fields as
// name/value text pairs, set members nested.
#include "platform/types.h"

class SimObject;
class Stream;

namespace Sim
{
/// The class name, then the object's own writeObject.
bool writeObjectStream(SimObject* object, Stream* stream);
/// Creates, reads and registers the object a stream holds; null on failure
/// (the error is printed and nothing of the object stays registered).
SimObject* restoreObjectStream(Stream* stream);
/// Writes the object stream into a file the resource manager lets us write.
bool saveObject(SimObject* object, const char* fileName);
/// Reads an object stream file through the resource manager.
SimObject* loadObject(const char* fileName);

// Pieces of the script-text form, for classes that write their own.
void writeText(Stream& stream, const char* text);
/// Three blanks per level.
void writeIndent(Stream& stream, U32 level);
/// "new Class(name) {" on its own line.
void writeHeader(Stream& stream, SimObject* object, U32 level);
/// "};" on its own line.
void writeFooter(Stream& stream, U32 level);
} // namespace Sim
