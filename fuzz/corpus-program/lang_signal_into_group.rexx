signal inside
do 1
inside: say 'x'
end
