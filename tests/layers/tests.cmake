# The include graph of src/ runs from each folder to the folders below it only.
add_test(NAME include_layers
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers.py
          --source ${CMAKE_SOURCE_DIR}/src)

# The check's own rules, each on a tree that breaks it.
add_test(NAME include_layers_rules
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers_test.py)
