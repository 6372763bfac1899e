# The result maps and crop summaries of the global results: a library of
# their own (no Qt), linked by the post-processing dialog, and their tests.
# Included by this area's CMakeLists.txt, after its own targets.
add_library(vesk_globalresults_maps STATIC
  ${CMAKE_CURRENT_LIST_DIR}/result_maps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crop_summary.cpp
)
target_include_directories(vesk_globalresults_maps PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(vesk_globalresults_maps PUBLIC vesk_globalresults vesk_siteinput)
# The legend colours come from the site formulas, whose header names the
# engine's day-of-year header.
target_include_directories(vesk_globalresults_maps PUBLIC ${PROJECT_SOURCE_DIR}/engine/manure)

# The dialog draws the maps and writes the summaries.
target_link_libraries(vesk_globalresults_commands PUBLIC vesk_globalresults_maps)

if(VESK_BUILD_TESTS)
  # The map tests draw on the Qt raster canvas too, to leave the maps as
  # pictures in the build folder, and one shows the dialog's map in its
  # window.
  add_executable(globalresults_maps_tests
    ${CMAKE_CURRENT_LIST_DIR}/result_maps_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crop_summary_test.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/test_main.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/test_drive.cpp
  )
  target_include_directories(globalresults_maps_tests PRIVATE ${PROJECT_SOURCE_DIR}/engine/core)
  target_link_libraries(globalresults_maps_tests PRIVATE vesk_globalresults_maps vesk_globalresults_commands vesk_sheets
                        vesk_platform_qt GTest::gtest)
  target_compile_definitions(globalresults_maps_tests PRIVATE VESK_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  # Tests that declare helpers under names other tests of this program
  # also use: compiled on their own when the tests are built as one unit.
  set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/crop_summary_test.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  gtest_discover_tests(globalresults_maps_tests DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  # The maps on the continents of the global test database.
  add_test(NAME globalresults_maps_on_test_globe
    COMMAND globalresults_maps_tests --gtest_filter=ResultMaps.PicturesOnTheTestGlobe)
  set_tests_properties(globalresults_maps_on_test_globe PROPERTIES FIXTURES_REQUIRED test_globe TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VESK_TEST_GLOBE=${PROJECT_BINARY_DIR}/desktop/globaldb/test_globe")
  # The whole chain on New Zealand's cells of the test database: the country
  # cut, a year's regional run, the steps by script, the maps and summaries.
  add_test(NAME globalresults_globe_script_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/global_results_globe_test.sh $<TARGET_FILE:vesk95> $<TARGET_FILE:region-run>
            ${PROJECT_BINARY_DIR}/desktop/globaldb/test_globe $<TARGET_FILE:globalresults_maps_tests>)
  set_tests_properties(globalresults_globe_script_test PROPERTIES FIXTURES_REQUIRED test_globe TIMEOUT 600)
endif()
