// A tiny library for the module-loading tests: two exports resolved by name.
extern "C" int GetVersionNum() { return 4321; }
extern "C" int AddNumbers(int a, int b) { return a + b; }
