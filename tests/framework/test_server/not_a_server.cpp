// A library without the server exports, to check that loading it fails cleanly.
extern "C" __attribute__((visibility("default"))) int NotAServer() { return 42; }
