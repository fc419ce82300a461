-- The console lines of bench/conlines.vcasm.
for i = 1, 100000 do
  print("a short line")
end
