-- The counted loop of bench/loop.vcasm: two locals and a global.
total = 0
local function main()
  local i, acc = 0, 0
  while i < 10000000 do
    acc = acc + i * 3 % 7
    total = (total + acc) % 1000003
    i = i + 1
  end
end
main()
print(total)
