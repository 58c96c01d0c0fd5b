// The SOAP run-time's process-wide part, declared for the code generator: no types of its
// own, so that only the envelope's header and fault types and the global callbacks are
// generated. Every binding lives in its own C++ namespace beside it.
