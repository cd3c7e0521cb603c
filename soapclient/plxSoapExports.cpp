// Exports of the library beyond the generated call functions: the namespace
// table, a delete
// function for every create function, and out-of-line copies of the members
// that the generated header defines inline, so that a program linking the
// library finds all of them by name.
#include "plxSoap.h"

#include <new>

// The namespace table of every message, in the library so that a caller only
// includes the header and links. The runtime finds it by this name; a context
// made with soap_new starts with it.
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"ns2", "urn:PLXsoap", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

#define PLX_SOAP_DEFINE_DELETE(type)                                                                                   \
   void soap_delete_##type(struct soap* soap, type* object) { soap_delete(soap, object); }
PLX_SOAP_RECORDS(PLX_SOAP_DEFINE_DELETE)
PLX_SOAP_DEFINE_DELETE(xsd__base64Binary)
#undef PLX_SOAP_DEFINE_DELETE

namespace
{
// Taking the create functions' addresses emits them here as exported symbols.
#define PLX_SOAP_CREATE_ADDRESS(type) reinterpret_cast<void*>(&soap_new_##type),
[[gnu::used]] void* const createFunctions[] = {PLX_SOAP_RECORDS(PLX_SOAP_CREATE_ADDRESS)
                                                   PLX_SOAP_CREATE_ADDRESS(xsd__base64Binary)};
#undef PLX_SOAP_CREATE_ADDRESS

// The compiler copies the payload in place rather than calling its implicit
// assignment; taking the assignment's address emits it.
[[gnu::used]] xsd__base64Binary& (xsd__base64Binary::*const assignPayload)(const xsd__base64Binary&) =
    &xsd__base64Binary::operator=;

// Built without inlining, so that the constructors and the destructor are
// called, and therefore emitted, out of line.
[[gnu::used]] void payloadMembers(void* empty, void* copy, const xsd__base64Binary& from)
{
   static_cast<xsd__base64Binary*>(new (empty) xsd__base64Binary)->xsd__base64Binary::~xsd__base64Binary();
   new (copy) xsd__base64Binary(from);
}
} // namespace
