# The interface's rooms, lowest first, and the rooms right below each (docs/architecture.md): the application's
# libraries (app/) and its test programs (tests/app) link by the same order.
set(VARNETTA_ROOMS base canvas editors dialogs panes print shell)
set(room_below_base "")
set(room_below_canvas base)
set(room_below_editors canvas)
set(room_below_dialogs editors)
set(room_below_panes dialogs)
set(room_below_print dialogs)
set(room_below_shell panes print)
