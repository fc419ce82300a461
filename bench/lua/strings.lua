-- Concatenating 100,000 short strings onto one, as bench/strings.vcasm.
local function main()
  local s, i = "", 0
  while i < 100000 do
    s = s .. "ab"
    i = i + 1
  end
  print(s)
end
main()
