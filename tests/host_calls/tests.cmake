# Runs whose host calls fail or change the tree at a chosen point, through C library calls
# that this test program defines itself (the linker prefers them to the C library's).
add_executable(vask_host_call_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/host_calls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/rename_fallback_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/read_fault_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/index_cost_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/guard_cost_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/walk_cost_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/short_write_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/next_line_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/merge_batch_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/judged_erase_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/root_owner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host_calls/flag_variant_test.cpp)
target_link_libraries(vask_host_call_tests PRIVATE vaskcore GTest::gtest GTest::gtest_main)
target_include_directories(vask_host_call_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/unit
                                                        ${CMAKE_CURRENT_SOURCE_DIR}/host_calls)
gtest_discover_tests(vask_host_call_tests DISCOVERY_TIMEOUT 60)
