# Shared build settings and the small functions every folder uses.

add_library(orbalend_options INTERFACE)
target_compile_options(orbalend_options INTERFACE -Wall -Wextra)
target_compile_definitions(orbalend_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER
  JSON_USE_IMPLICIT_CONVERSIONS=0)
target_include_directories(orbalend_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(ORBALEND_SANITIZE)
  target_compile_options(orbalend_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orbalend_options INTERFACE -fsanitize=address,undefined)
endif()

# orbalend_layer(<target> [DIR <dir>] [LINKS <targets...>])
# One static library from the sources directly in one folder (the folder of
# the calling CMakeLists.txt unless DIR says otherwise). New files in the folder
# are picked up at the next build.
function(orbalend_layer target)
  cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC orbalend_options ${ARG_LINKS})
endfunction()

# orbalend_tests(LINKS <targets...> [EXTRA <sources...>])
# One test executable per *_test.cpp in the calling folder, run under CTest
# headless, in Maputo's time zone.
function(orbalend_tests)
  cmake_parse_arguments(ARG "" "" "LINKS;EXTRA;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${relative}")
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    set(target "${prefix}_${name}")
    add_executable(${target} ${test_source} ${ARG_EXTRA})
    target_link_libraries(${target} PRIVATE orbalend_test_support ${ARG_LINKS})
    add_test(NAME ${relative}/${name} COMMAND ${target})
    set_tests_properties(${relative}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Africa/Maputo;LANG=C.UTF-8;ORBALEND_SERVER_BINARY=$<TARGET_FILE:orbalend-server>"
      LABELS "${ARG_LABELS}"
      TIMEOUT 300)
  endforeach()
endfunction()

# orbalend_subfolders(): add every folder below the calling one that has a
# CMakeLists.txt, so a new layer folder needs no edit of a shared file.
function(orbalend_subfolders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# orbalend_benches(LINKS <targets...>): one Google Benchmark executable per
# *_bench.cpp in the calling folder. Figures are printed, never asserted.
function(orbalend_benches)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(bench_source ${benches})
    get_filename_component(name ${bench_source} NAME_WE)
    add_executable(${name} ${bench_source})
    target_link_libraries(${name} PRIVATE orbalend_options benchmark::benchmark ${ARG_LINKS})
  endforeach()
endfunction()
