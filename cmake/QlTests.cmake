# ql_add_gtest(<name> SOURCES a.cpp ... LIBS x y ... [LABELS threads])
# One GoogleTest executable, registered case by case with CTest. Tests labelled "threads" also
# run in the tsan configuration; every test runs in asan.
function(ql_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QL_BUNDLE_DIR="${QL_BUNDLE_DIR}" QL_TEST_BUNDLE_DIR="${QL_TEST_BUNDLE_DIR}")
  # The environment travels through a launcher: discovery runs under it too, and ctest's
  # ENVIRONMENT property cannot carry a list through gtest_discover_tests.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QT_QPA_PLATFORM=offscreen;QL_PLUGIN_PATH=${QL_TEST_BUNDLE_DIR}:${QL_BUNDLE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  if(T_LABELS)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES LABELS "${T_LABELS}"
                         DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
