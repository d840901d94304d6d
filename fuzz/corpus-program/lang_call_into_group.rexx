call inside
if 1 then do
inside: say 'x'
end
