local rounds = 0
while true do
  rounds = rounds + 1
end
