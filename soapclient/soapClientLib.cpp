// The web-service client library. The generated client stubs and serialisers
// are added here when the web-service client is built; until then the library
// is empty and exists so that PLXGame imports it as it will later.
