# cmake -DART=content/glyphs/emblem.txt -DOUT=turfhold.svg -P emblem_icon.cmake
#
# The game's icon: the horse's head of the emblem on the system button of the
# date bar (the first glyph of the emblem's strip and the mane beside it), in
# black with its white shadow one dot down and right, on the button's face
# with its raised frame, one square unit a dot.
file(STRINGS "${ART}" lines)
set(rows)
set(in_strip OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^F0A1")
    set(in_strip ON)
  elseif(in_strip AND line MATCHES "^[.#]+$")
    list(APPEND rows "${line}")
  elseif(in_strip AND NOT line STREQUAL "")
    break()
  endif()
endforeach()
list(LENGTH rows count)
if(NOT count EQUAL 16)
  message(FATAL_ERROR "${ART}: the emblem's strip has ${count} rows, not 16")
endif()

set(width 20)   # the head and its mane; the name starts further right
set(size 24)
set(left 2)
set(top 4)
set(head "")
set(shadow "")
set(y 0)
foreach(row IN LISTS rows)
  math(EXPR last "${width} - 1")
  foreach(x RANGE ${last})
    string(SUBSTRING "${row}" ${x} 1 dot)
    if(dot STREQUAL "#")
      math(EXPR px "${left} + ${x}")
      math(EXPR py "${top} + ${y}")
      math(EXPR sx "${px} + 1")
      math(EXPR sy "${py} + 1")
      string(APPEND head "<rect x=\"${px}\" y=\"${py}\" width=\"1\" height=\"1\"/>")
      string(APPEND shadow "<rect x=\"${sx}\" y=\"${sy}\" width=\"1\" height=\"1\"/>")
    endif()
  endforeach()
  math(EXPR y "${y} + 1")
endforeach()

file(WRITE "${OUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 ${size} ${size}\" shape-rendering=\"crispEdges\">
<rect x=\"0\" y=\"0\" width=\"${size}\" height=\"${size}\" rx=\"2\" fill=\"#606060\"/>
<rect x=\"0.5\" y=\"0.5\" width=\"23\" height=\"23\" rx=\"1.5\" fill=\"#ffffff\"/>
<rect x=\"1\" y=\"1\" width=\"22.5\" height=\"22.5\" rx=\"1.5\" fill=\"#808080\"/>
<rect x=\"1\" y=\"1\" width=\"22\" height=\"22\" rx=\"1.5\" fill=\"#b8b8b8\"/>
<g fill=\"#ffffff\">${shadow}</g>
<g fill=\"#000000\">${head}</g>
</svg>
")
