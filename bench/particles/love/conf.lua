-- LOVE 11.4 configuration of the particle twin: a 1280 x 720 window with vsync
-- off, no MSAA, and the modules the twin does not use switched off.
function love.conf(t)
  t.identity = "bench-particles"
  t.version = "11.4"
  t.console = false
  t.accelerometerjoystick = false
  t.window.title = "bench-particles"
  t.window.width = 1280
  t.window.height = 720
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
