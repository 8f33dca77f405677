# Turns a rendered picture (160 bytes a row, character then attribute) into
# the initializer of an 8000-byte image table. The art keeps to rows 1 to 25;
# rows it did not reach, and rows 26 to 50, are blank cells (a space in light
# grey on black).
#   cmake -DIN=<file.bin> -DOUT=<file.inc> -P bin2inc.cmake
set(row_bytes 160)
set(art_bytes 4000)
set(image_bytes 8000)

if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "bin2inc: no rendered picture ${IN}")
endif()
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" n)
math(EXPR n "${n} / 2")
if(n GREATER art_bytes)
  math(EXPR rows "${n} / ${row_bytes}")
  message(FATAL_ERROR "${IN}: the art reaches row ${rows}; a picture keeps to rows 1 to 25")
endif()
math(EXPR odd "${n} % 2")
if(odd)
  message(FATAL_ERROR "${IN}: odd length ${n}, not (character, attribute) pairs")
endif()

math(EXPR blanks "(${image_bytes} - ${n}) / 2")
string(REPEAT "2007" ${blanks} pad)
string(APPEND hex "${pad}")

# One image row of source per line.
set(body "")
math(EXPR last_row "${image_bytes} / ${row_bytes} - 1")
foreach(r RANGE ${last_row})
  math(EXPR at "${r} * ${row_bytes} * 2")
  math(EXPR len "${row_bytes} * 2")
  string(SUBSTRING "${hex}" ${at} ${len} row)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," row "${row}")
  string(APPEND body "${row}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
