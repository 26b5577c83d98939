# The Contrast dialog: the controller joins the plug-in's sources. Included from CMakeLists.txt
# after contrast_sources is set.
ql_filter_dialog(Contrast TEST_LIBS PluginTestKit)
