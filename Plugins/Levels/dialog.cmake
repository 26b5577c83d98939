# The Levels dialog: the controller joins the plug-in's sources. Included from CMakeLists.txt after
# levels_sources is set.
ql_filter_dialog(Levels)
