// A decoder that needs a library the system's loader cannot find, so that
// the loader ends it before it starts.
int withheldCodecVersion();

int main() { return withheldCodecVersion(); }
