// Preloaded into the debug suite: makes dlclose() keep every library loaded.
// The GL and audio drivers are loaded and unloaded at run time, and a leak
// report naming an unloaded library shows "<unknown module>", which no
// suppression can match; with the library still mapped its name shows and
// the system-library suppressions apply. Only frees at exit are skipped.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
