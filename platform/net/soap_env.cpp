// The global namespace table the run-time expects. It stays empty: each binding installs
// its own table on the context after the proxy is made, and a context that kept this one
// would write a body without envelope.
#include "soapenvH.h"

SOAP_NMAC struct Namespace namespaces[] = {{nullptr, nullptr, nullptr, nullptr}};
