-- LOVE 11.4 twin of the engine's particle benchmark (bench/particles/particleBench.cpp):
-- one ParticleSystem of an 8 x 8 white image at the centre of a 1280 x 720
-- window, 1,000 particles a second living 20 s each, sent in every direction
-- at 12 pixels a second, their colour going from (1, 1, 1, 1) to
-- (0.2, 1, 1, 0) over their life, alpha blending. Before timing, the system
-- runs 21 s ahead in steps of 0.1 s so that 20,000 particles live; then every
-- frame advances 1/60 s and draws the system.
-- Timing as the render peer (../../shared/peers/render): frame time is the wall
-- time between successive frame starts (events, update, draw, present), 600
-- frames after 60 warm-up frames, vsync off, no sleep in the loop. Every frame
-- is cleared, and the last warm-up frame is read back before timing, as the
-- engine's is, so that both start from a drained GL. One RESULT line goes to
-- stdout; BENCH_SHOT=1 saves the last warm-up frame as shot-particles.png in
-- the save folder.

local WARMUP, MEASURE = 60, 600
local FIXED_DT = 1 / 60
local system
local frame = 0
local frameStart = {}
local drawcalls = 0

function love.load()
  local data = love.image.newImageData(8, 8)
  data:mapPixel(function() return 1, 1, 1, 1 end)
  local image = love.graphics.newImage(data)
  system = love.graphics.newParticleSystem(image, 20000)
  system:setPosition(640, 360)
  system:setEmissionRate(1000)
  system:setEmitterLifetime(-1)
  system:setParticleLifetime(20, 20)
  system:setDirection(0)
  system:setSpread(2 * math.pi)
  system:setSpeed(12, 12)
  system:setColors(1, 1, 1, 1, 0.2, 1, 1, 0)
  system:setSizes(1)
  system:start()
  for _ = 1, 210 do system:update(0.1) end
end

local function stats(t)
  local s = {}
  for i = 1, #t do s[i] = t[i] end
  table.sort(s)
  local sum = 0
  for i = 1, #s do sum = sum + s[i] end
  local n = #s
  local median = (n % 2 == 1) and s[(n + 1) / 2] or (s[n / 2] + s[n / 2 + 1]) / 2
  return { mean = sum / n, median = median, p95 = s[math.floor(0.95 * n + 0.5)] }
end

function love.run()
  if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
  if love.timer then love.timer.step() end
  local getTime = love.timer.getTime
  return function()
    local t0 = getTime()
    frame = frame + 1
    frameStart[frame] = t0
    love.event.pump()
    for name, a in love.event.poll() do
      if name == "quit" then return a or 0 end
      love.handlers[name](a)
    end
    if frame == WARMUP + MEASURE + 1 then
      local ft = {}
      for i = 1, MEASURE do ft[i] = (frameStart[WARMUP + i + 1] - frameStart[WARMUP + i]) * 1000 end
      local f = stats(ft)
      io.write(string.format("RESULT peer=love particles=%d frame_ms_median=%.3f frame_ms_mean=%.3f "
        .. "frame_ms_p95=%.3f drawcalls=%d\n", system:getCount(), f.median, f.mean, f.p95, drawcalls))
      io.flush()
      return 0
    end
    love.timer.step()
    system:update(FIXED_DT)
    love.graphics.origin()
    love.graphics.clear(0.1, 0.1, 0.12)
    love.graphics.draw(system)
    if frame == WARMUP + 1 then drawcalls = love.graphics.getStats().drawcalls end
    -- The last warm-up frame is read back (a GPU sync), as the engine's is.
    if frame == WARMUP then
      love.graphics.captureScreenshot(os.getenv("BENCH_SHOT") == "1" and "shot-particles.png" or function() end)
    end
    love.graphics.present()
  end
end
