do 1.5
end
