# Another process changes the outbound while a run is held at a known point.
add_test(NAME foreign_changes
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/foreign/held_run_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(foreign_changes PROPERTIES TIMEOUT 300)

# A zone or point directory swapped for a link, and back, while every command runs over it.
add_test(NAME foreign_directory_swaps
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/foreign/swap_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(foreign_directory_swaps PROPERTIES TIMEOUT 300)
