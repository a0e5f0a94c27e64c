// The library the unloadable decoder needs and the system's loader cannot
// find.
int withheldCodecVersion() { return 1; }
