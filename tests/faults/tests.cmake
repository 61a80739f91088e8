# Fault injection, bad input and resource use of whole runs.
add_executable(vask_fault_tests ${CMAKE_CURRENT_SOURCE_DIR}/faults/fd_leak_test.cpp)
target_link_libraries(vask_fault_tests PRIVATE vaskcore GTest::gtest GTest::gtest_main)
target_include_directories(vask_fault_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/unit)
gtest_discover_tests(vask_fault_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)

foreach(table injection busy bad_input races)
  add_test(NAME faults_${table}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/faults/run_faults.py
            --binary $<TARGET_FILE:vask2> --only ${table})
  set_tests_properties(faults_${table} PROPERTIES TIMEOUT 900)
endforeach()
