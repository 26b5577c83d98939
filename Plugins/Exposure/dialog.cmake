# The Exposure dialog: the controller joins the plug-in's sources. Included from CMakeLists.txt
# after exposure_sources is set.
ql_filter_dialog(Exposure BUNDLE_TEST)
