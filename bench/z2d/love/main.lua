-- LOVE 11.4 twin of bench/z2d/tileLayerBench.cpp: a 1,000 x 1,000 grid of
-- 32-pixel tiles of four pictures (the same 128 x 32 image, made here; the
-- same picture per cell from x -> (75 x + 74) mod 65537, row by row) seen
-- through a 1280 x 720 window whose pan moves (10, 7.5) pixels per frame and
-- wraps around the grid. Each frame refills one SpriteBatch with the
-- visible tiles only, the usual way to draw a large tile map here. Frame
-- time = wall time between frame starts over 600 frames after 60 warm-up
-- frames, vsync off, no sleep. Every frame is cleared, and the last warm-up
-- frame is read back before timing, as the engine's is (BENCH_SHOT=1 saves it
-- as shot-tiles.png in the save folder). Prints "RESULT frame_ms_median=...
-- mean=... p95=... quads=...".
local CELLS, SIZE = 1000, 32
local WARMUP, MEASURE = 60, 600
local grid = {}
local image, quads, batch
local panX, panY = 0, 0
local frame, starts = 0, {}
local drawn = 0

local function makeImage()
  local d = love.image.newImageData(128, 32)
  d:mapPixel(function(x, y)
    local ramp = (x % 32) * 8 / 255
    local kind = math.floor(x / 32)
    return kind == 0 and ramp or 40 / 255, kind == 1 and ramp or 60 / 255, kind >= 2 and ramp or 80 / 255, 1
  end)
  local img = love.graphics.newImage(d)
  -- Smooth filtering, as the engine's image maps have by default.
  img:setFilter("linear", "linear")
  return img
end

function love.load()
  image = makeImage()
  quads = {}
  for k = 0, 3 do quads[k] = love.graphics.newQuad(k * 32, 0, 32, 32, 128, 32) end
  local seed = 1
  for y = 0, CELLS - 1 do
    for x = 0, CELLS - 1 do
      seed = (75 * seed + 74) % 65537
      grid[y * CELLS + x] = seed % 4
    end
  end
  batch = love.graphics.newSpriteBatch(image, 1200, "stream")
end

function love.update()
  panX, panY = panX + 10, panY + 7.5
end

function love.draw()
  local W, H = 1280, 720
  local bx, by = math.floor(panX / SIZE), math.floor(panY / SIZE)
  local ox, oy = panX - bx * SIZE, panY - by * SIZE
  local cols, rows = math.ceil((W + ox) / SIZE), math.ceil((H + oy) / SIZE)
  batch:clear()
  for r = 0, rows - 1 do
    local gy = (by + r) % CELLS
    for c = 0, cols - 1 do
      local gx = (bx + c) % CELLS
      batch:add(quads[grid[gy * CELLS + gx]], c * SIZE - ox, r * SIZE - oy)
    end
  end
  drawn = cols * rows
  love.graphics.setScissor(0, 0, W, H)
  love.graphics.draw(batch)
  love.graphics.setScissor()
end

function love.run()
  love.load(love.arg.parseGameArguments(arg), arg)
  love.timer.step()
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    frame = frame + 1
    starts[frame] = love.timer.getTime()
    if frame > WARMUP + MEASURE then
      local ms = {}
      for i = WARMUP + 1, WARMUP + MEASURE do ms[#ms + 1] = (starts[i + 1] - starts[i]) * 1000 end
      local sum = 0
      for _, v in ipairs(ms) do sum = sum + v end
      table.sort(ms)
      io.write(string.format("RESULT frame_ms_median=%.4f mean=%.4f p95=%.4f quads=%d\n", ms[math.floor(#ms / 2) + 1],
        sum / #ms, ms[math.floor(#ms * 95 / 100) + 1], drawn))
      return 0
    end
    love.update(1 / 60)
    love.graphics.origin()
    love.graphics.clear(26 / 255, 26 / 255, 31 / 255)
    love.draw()
    -- The last warm-up frame is read back (a GPU sync), as the engine's is.
    if frame == WARMUP then
      love.graphics.captureScreenshot(os.getenv("BENCH_SHOT") == "1" and "shot-tiles.png" or function() end)
    end
    love.graphics.present()
  end
end
