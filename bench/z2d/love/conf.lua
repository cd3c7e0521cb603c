-- LOVE 11.4 configuration of the tile-layer twin: a 1280 x 720 window,
-- vsync off, the modules the benchmark does not use left out.
function love.conf(t)
  t.identity = "bench-tiles"
  t.version = "11.4"
  t.console = false
  t.accelerometerjoystick = false
  t.window.title = "bench-tiles"
  t.window.width = 1280
  t.window.height = 720
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.resizable = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
  t.modules.touch = false
end
