// A shared library that is not a plug-in: it exports no PluginMain.
extern "C" int NotAPluginEntry() { return 1; }
