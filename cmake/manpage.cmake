# Write the page IN to OUT with the kit's name and version where the page names its
# system: in the footer (.Os) and, for groff, before the section's title in the header,
# which groff 1.22 takes from a string of its own that .Os does not set.
# -DIN=<page> -DOUT=<page> -DKIT=<name version>
file(READ ${IN} page)
string(REGEX REPLACE "\n\\.Os\n" "\n.Os ${KIT}\n" page "${page}")
string(REGEX REPLACE "\n\\.Dt " "\n.ds doc-volume-operating-system ${KIT}\n.Dt " page "${page}")
file(WRITE ${OUT} "${page}")
