# Standard output on pseudo-terminals, pipes and files under UTF-8 and other locales.
add_test(NAME terminal_charset
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(terminal_charset PROPERTIES TIMEOUT 120)
