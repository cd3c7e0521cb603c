#pragma once
// The public interface of the web-service client library: the generated call
// functions, records and payload class, the delete functions that go with the
// generated create functions, and the namespace table `namespaces` (declared
// by the runtime's header, defined in the library): a context made with
// soap_new uses it, so a caller defines no table of its own.
#include "soapH.h"

#define PLX_SOAP_RECORDS(X)                                                                                            \
   X(ns2__isOnline)                                                                                                    \
   X(ns2__isOnlineResponse)                                                                                            \
   X(ns2__getCurrentVersion)                                                                                           \
   X(ns2__getCurrentVersionResponse)                                                                                   \
   X(ns2__getUpdateURL)                                                                                                \
   X(ns2__getUpdateURLResponse)                                                                                        \
   X(ns2__getNews)                                                                                                     \
   X(ns2__getNewsResponse)                                                                                             \
   X(ns2__sendHighscore)                                                                                               \
   X(ns2__sendHighscoreResponse)                                                                                       \
   X(ns2__sendGhost)                                                                                                   \
   X(ns2__sendGhostResponse)                                                                                           \
   X(ns2__getRank)                                                                                                     \
   X(ns2__getRankResponse)                                                                                             \
   X(ns2__getHighscores)                                                                                               \
   X(ns2__getHighscoresResponse)                                                                                       \
   X(ns2__getCompetitors)                                                                                              \
   X(ns2__getCompetitorsResponse)                                                                                      \
   X(ns2__getGhost)                                                                                                    \
   X(ns2__getGhostResponse)

/// Each hands an object made by its create function back to the context's delete.
#define PLX_SOAP_DECLARE_DELETE(type) void soap_delete_##type(struct soap* soap, type* object);
PLX_SOAP_RECORDS(PLX_SOAP_DECLARE_DELETE)
PLX_SOAP_DECLARE_DELETE(xsd__base64Binary)
#undef PLX_SOAP_DECLARE_DELETE
