# The folders of the Windows build, shared by the scripts of this folder and
# the Makefile: the cache of sources and builds outside the checkout, and the
# prefix the cross-built libraries are installed into.
: "${SARNELO_WIN_CACHE:=$HOME/.cache/sarnelo-win}"
: "${SARNELO_WIN_PREFIX:=$SARNELO_WIN_CACHE/prefix}"
export SARNELO_WIN_CACHE SARNELO_WIN_PREFIX
