-- LOVE 11.4 configuration of the GUI screen twin: an 800 x 600 window with
-- vsync off, no MSAA, and the modules the screen does not use switched off.
function love.conf(t)
  t.identity = "bench-gui"
  t.version = "11.4"
  t.console = false
  t.accelerometerjoystick = false
  t.window.title = "bench-gui"
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.resizable = false
  t.window.highdpi = false
  t.window.borderless = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
  t.modules.touch = false
end
